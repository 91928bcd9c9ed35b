// Brevant: a bookmark launchbar. The launchbar is the start-up window.
#include "bookmarks/add_url.h"
#include "launchbar/launchbar_window.h"
#include "platform/desktop.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
    return platform::runOnDesktop(
        argc, argv,
        {.start = [] { platform::form<LaunchbarWindow>().Show(); },
         .comeForward = [] { platform::form<LaunchbarWindow>().comeForward(); },
         .take =
             [](const std::string& text) {
                 return bookmarks::placeUrl(platform::form<LaunchbarWindow>().list, text);
             }});
}
