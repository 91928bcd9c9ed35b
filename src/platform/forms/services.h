// Services of the runtime: message box, input prompt, clipboard, screen,
// application object, random numbers, settings, and ending the program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/backend.h"
#include "platform/store/settings_store.h"
#include "platform/types.h"

namespace platform {

// A modal message box with an OK button only, no icon, captioned with the application title.
void MsgBox(const std::string& text);

// A modal single-line prompt; the typed text after OK, "" after Cancel or closing.
std::string InputBox(const std::string& prompt, const std::string& title,
                     const std::string& initial = "");

namespace Clipboard {
std::string GetText();  // "" when the clipboard holds no text, or its owner did not answer
// The text with what the read found: no text, or an owner that did not answer in time.
ClipboardText Read();
void Clear();
void SetText(const std::string& text);
}  // namespace Clipboard

namespace Screen {
Single Width();   // twips
Single Height();  // twips
Single TwipsPerPixelX();
Single TwipsPerPixelY();
// The monitors, in the coordinates form's position is given in (twips).
std::vector<Monitor> Monitors(const Form& form);
// The monitor form is on (the one it overlaps most).
Monitor MonitorOf(const Form& form);
// The same, in the coordinates another window's position is given in (they differ
// where positions count from the monitor a window is on).
Monitor MonitorOf(const Form& form, const Form& placing);
Monitor PrimaryMonitor(const Form& form);
}  // namespace Screen

namespace App {
std::string Title();
int Major();
int Minor();
int Revision();
std::string Path();     // folder of the executable, without a trailing separator
std::string EXEName();  // base name of the executable, without folder or extension
// The user's guide, the file "Help" opens: the first of the platform's places for it
// that exists, else the first place.
std::string HelpPath();
std::string HelpFile();
void setHelpFile(std::string path);
}  // namespace App

// The program's one pseudo-random sequence: single-precision numbers in [0, 1),
// never seeded, the same in every run.
Single Rnd();

// Int(r * count + 1): the whole number from 1 to count that a number r from Rnd picks.
int RandomIndex(Single r, int count);

// Per-user settings of an application; "" for a missing key. Key names compare
// without regard to case. What a command writes is on disk when the command returns.
std::string GetSetting(const std::string& application, const std::string& section,
                       const std::string& key);
void SaveSetting(const std::string& application, const std::string& section, const std::string& key,
                 const std::string& value);

// Follows an application's settings file: changed runs as an event whenever the
// folder that holds the file changed (a sync tool or an editor replaced the file,
// another file came or went), once a burst of changes is over. False when the
// folder cannot be watched.
bool FollowSettings(const std::string& application, std::function<void()> changed);
// Reads an application's settings file again (SettingsStore::reload).
SettingsStore::Reload ReloadSettings(const std::string& application, const std::string& section);
// Writes what was saved to an application's settings now, not when the command
// returns; false, after telling the user, when the file could not be written.
bool CommitSettings(const std::string& application);
// The file that holds an application's settings.
file_system::Path SettingsFile(const std::string& application);

// Runs handler when the desktop's notification area goes away (its icons with it).
void OnTrayHostLost(std::function<void()> handler);

// Runs handler when the monitors or the screen's size change.
void OnScreensChanged(std::function<void()> handler);

// Ends the program at once: every window closes without running its handlers.
void End();

}  // namespace platform
