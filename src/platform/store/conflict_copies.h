// The copies a sync tool keeps of a settings file when two machines changed it
// while apart: Syncthing's "<name>.sync-conflict-YYYYMMDD-HHMMSS-DEVICE<ext>",
// Nextcloud's "<name> (conflicted copy YYYY-MM-DD HHMMSS)<ext>" and Dropbox's
// "<name> (HOST's conflicted copy YYYY-MM-DD)<ext>", beside the file.
#pragma once

#include <string_view>
#include <vector>

#include "platform/store/path.h"

namespace platform::store_file {

// Whether a file name is that of a conflict copy of the file named storeName.
bool isConflictCopyName(std::string_view name, std::string_view storeName);

// The regular files beside the store that are conflict copies of it, by name.
std::vector<file_system::Path> conflictCopies(const file_system::Path& store);

}  // namespace platform::store_file
