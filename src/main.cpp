// Brevant: a bookmark launchbar. The launchbar is the start-up window.
#include "commands/commands.h"
#include "launchbar/launchbar_window.h"
#include "platform/desktop.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
    return platform::runOnDesktop(
        argc, argv,
        {.start = [] { platform::form<LaunchbarWindow>().Show(); },
         .comeForward = [] { platform::form<LaunchbarWindow>().comeForward(); },
         .answer =
             [](const platform::channel::Request& request) {
                 return commands::answer(request, platform::form<LaunchbarWindow>().list);
             },
         .commands = commands::all()});
}
