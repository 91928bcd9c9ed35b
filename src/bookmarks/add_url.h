// The one way into the bookmark list.
#pragma once

#include <string>

namespace bookmarks {

inline constexpr const char* CapacityMessage = "The maximum limit of sixty items has been reached!";

// Appends text to the launchbar's list in compact form, within the capacity.
void addUrl(const std::string& text);

}  // namespace bookmarks
