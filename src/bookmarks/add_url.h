// The one way into the bookmark list.
#pragma once

#include <string>

#include "platform/forms.h"

namespace bookmarks {

inline constexpr const char* CapacityMessage = "The maximum limit of sixty items has been reached!";

// Appends text to the list in compact form, within the capacity.
void addUrl(platform::ListBox& list, const std::string& text);

}  // namespace bookmarks
