// --autostart[=on|off]: whether Brevant starts when the user signs in, told or set,
// without a window and without the store.
#include "platform/startup/autostart.h"
#include "commands/commands.h"
#include "platform/startup/start_up.h"

namespace commands {
namespace {

namespace autostart = platform::autostart;

std::string checkValue(const CommandLine& line) {
    if (line.texts.empty() || line.texts.front() == "on" || line.texts.front() == "off") return "";
    return "--autostart takes \"on\" or \"off\", not \"" + line.texts.front() + "\"";
}

int tell(const platform::Voice& voice) {
    const autostart::Status status = autostart::status();
    voice.say(status.on ? "on" : status.reason.empty() ? "off" : "off (" + status.reason + ")");
    return 0;
}

int turnOn(const platform::Voice& voice) {
    const autostart::Outcome outcome = autostart::turnOn();
    if (!outcome.done) {
        voice.complain("brevant: could not set Brevant to start when you sign in (" +
                       outcome.where + "): " + outcome.reason);
        return 1;
    }
    voice.say("Brevant starts when you sign in (" + outcome.where + ").");
    return 0;
}

int turnOff(const platform::Voice& voice) {
    bool wasOn = false;
    const autostart::Outcome outcome = autostart::turnOff(wasOn);
    if (!outcome.done) {
        voice.complain("brevant: could not stop Brevant from starting when you sign in (" +
                       outcome.where + "): " + outcome.reason);
        return 1;
    }
    voice.say(wasOn ? "Brevant does not start when you sign in."
                    : "Brevant was not set to start when you sign in; nothing changed.");
    return 0;
}

int setOrTell(const CommandLine& line, const platform::Start& start) {
    if (line.texts.empty()) return tell(start.voice);
    return line.texts.front() == "on" ? turnOn(start.voice) : turnOff(start.voice);
}

// Each system's own words: its --help shows only those.
#ifdef _WIN32
constexpr std::string_view kTurnOnHelp =
    "start Brevant when you sign in (the value Brevant of the Run key of HKEY_CURRENT_USER, "
    "which the installer's choice writes)";
#else
constexpr std::string_view kTurnOnHelp =
    "start Brevant when you sign in (an entry in the autostart folder of $XDG_CONFIG_HOME)";
#endif

}  // namespace

const Command autostartSetting{
    .longName = "--autostart",
    .value = "on|off",
    .valueOptional = true,
    .help = {{"--autostart=on", kTurnOnHelp},
             {"--autostart=off", "do not start Brevant when you sign in"},
             {"--autostart",
              "print \"on\" or \"off\" (with the reason when the system's start-up settings "
              "turned it off)"}},
    .check = checkValue,
    .run = setOrTell,
    .beforeDesktop = true,
};

}  // namespace commands
