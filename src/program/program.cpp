#include "program/program.h"

#include <memory>

#include "about/about_window.h"
#include "commands/commands.h"
#include "launchbar/launchbar_window.h"
#include "miniwindow/mini_window.h"

namespace {

// The window the others bring back: the launchbar, the one instance of the run.
platform::Form& launchbar() {
    return platform::form<LaunchbarWindow>();
}

}  // namespace

void BrevantProgram::makeWindowsIn(platform::Runtime& runtime) {
    runtime.setMaker<LaunchbarWindow>([this] { return std::make_unique<LaunchbarWindow>(list); });
    runtime.setMaker<MiniWindow>([this] { return std::make_unique<MiniWindow>(list, launchbar); });
    runtime.setMaker<AboutWindow>(
        [this] { return std::make_unique<AboutWindow>(list, launchbar); });
}

platform::Program BrevantProgram::onDesktop() {
    return {.start =
                [this] {
                    makeWindowsIn(platform::Runtime::current());
                    platform::form<LaunchbarWindow>().Show();
                },
            .comeForward = [] { platform::form<LaunchbarWindow>().comeForward(); },
            .answer =
                [this](const platform::channel::Request& request) {
                    return commands::answer(request, list);
                },
            .commands = commands::all()};
}
