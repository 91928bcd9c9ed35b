// The one way into the bookmark list.
#pragma once

#include <string>

namespace Module2 {

inline constexpr const char* CapacityMessage = "The maximum limit of sixty items has been reached!";

// Appends text to the launchbar's list in compact form, within the capacity.
void Procedure_AddURL(const std::string& text);

}  // namespace Module2
