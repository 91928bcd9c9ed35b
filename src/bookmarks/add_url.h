// The one way into the bookmark list.
#pragma once

#include <string>

#include "platform/forms/forms.h"
#include "platform/startup/desktop.h"

namespace bookmarks {

inline constexpr const char* CapacityMessage = "The maximum limit of sixty items has been reached!";

// Appends text to the list in compact form, within the capacity, without a word:
// what became of it is for tellAdded to say.
platform::Taken placeUrl(platform::ListBox& list, const std::string& text);
// Tells the user what needs telling about a text that was placed (a full list).
void tellAdded(platform::Taken taken);
// Both: a drop, a paste.
platform::Taken addUrl(platform::ListBox& list, const std::string& text);

}  // namespace bookmarks
