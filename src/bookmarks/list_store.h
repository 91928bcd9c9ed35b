// The bookmark list in the settings store.
#pragma once

#include "platform/forms/forms.h"

namespace bookmarks {

// Appends the stored entries to the list, from slot "0" up to the first empty slot.
void loadList(platform::ListBox& list);

// Writes every slot: the list's rows, then empty strings past the last row.
void saveList(platform::ListBox& list);

}  // namespace bookmarks
