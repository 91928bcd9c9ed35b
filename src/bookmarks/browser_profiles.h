// Where a browser installed for this user keeps the bookmarks of its default profile:
// Firefox's places.sqlite (profiles.ini and installs.ini under its folder), the Chromium
// family's Bookmarks (the last used profile named in "Local State", else Default/).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/path.h"

namespace bookmarks {

enum class Browser { Firefox, Chromium, Chrome, Edge, Brave };

// The browser a name given to --import stands for ("firefox", "chromium", "chrome",
// "edge", "brave"; letters in any case).
std::optional<Browser> browserNamed(std::string_view name);
// As users know it: "Firefox", "Chromium", "Google Chrome", "Microsoft Edge", "Brave".
std::string_view browserTitle(Browser browser);

// The user's folders the browsers keep their profiles under.
struct UserFolders {
    bool windows = false;
    platform::file_system::Path home;     // HOME (Linux)
    platform::file_system::Path config;   // XDG_CONFIG_HOME or ~/.config (Linux)
    platform::file_system::Path roaming;  // %APPDATA% (Windows)
    platform::file_system::Path local;    // %LOCALAPPDATA% (Windows)
};
// This user's, from the environment.
UserFolders userFolders();

struct ProfileData {
    platform::file_system::Path file;  // the bookmark data; empty when none was found
    // Where it looked (folders, as shown to the user), for the line that says none was found.
    std::vector<std::string> lookedIn;
    std::string problem;  // found == false: why, as a clause ("no Firefox profile in ...")
};
ProfileData findProfileData(Browser browser, const UserFolders& folders);

}  // namespace bookmarks
