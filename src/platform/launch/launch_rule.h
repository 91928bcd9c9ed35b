// Brevant opens web addresses and documents, never programs: which targets name a
// program, and the refusal the user is told instead of a launch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::launch_rule {

// What a refused target returns in place of the shell's answer: its "access denied".
inline constexpr std::int32_t Refused = 5;

// Which text is an address: the one rule of a launch, of --import and of --export.
// An address begins with a scheme ("https:", "news:", "magnet:", "x-y+z:"; two
// characters at least, so that "C:" stays a drive) or with "www." or "ftp." (any
// case), which the desktop's openers take for "http://www." and "ftp://ftp.". A
// scheme that names a browser's own pages or code (javascript:, data:, about:,
// place:, chrome: ...) makes no address: nothing but that browser opens it. Any
// other text (a bare host name such as "example.com", words) is a path to the
// openers, a file's name in the working folder.
// The address the desktop is handed for text, or nothing when text is no address.
std::optional<std::string> openedAddress(std::string_view text);

// An address as a browser holds it once it has opened it: tabs and line breaks
// dropped (as its address parser drops them), and after the host name what may not
// stand in an address percent-encoded, as its parser encodes it (controls, space,
// '"', '<', '>', '`', '{', '}' and bytes beyond ASCII; "'" in a web address's
// query). Two texts that a browser opens as one address have one such form.
std::string browserForm(std::string_view address);

// Windows' rule, by the name alone: a local or shared path (drive, relative, UNC, either
// slash) or a "file:" address (percent-decoded) whose final component ends in an
// extension Windows runs or installs (.exe, .bat, .lnk, .msi, .url, ...), compared
// without case after the last dot, with trailing dots and spaces and any ":stream"
// suffix dropped, as Windows drops them. Web addresses (any other scheme, "www.",
// "ftp.") are never programs: an address ending in ".exe" is a download, which the
// browser handles and asks about.
bool isWindowsProgram(std::string_view target);

// The local paths of a target whose final component has no extension at all ("calc",
// "C:\\Windows\\notepad", "file:///C:/tools/run"), for shellFindsProgram.
std::vector<std::string> windowsExtensionlessPaths(std::string_view target);

// The local paths a target names on Windows (the path itself, or a "file:" address's
// path, percent-decoded, with and without its query and fragment); none for an address.
std::vector<std::string> windowsLocalPaths(std::string_view target);

// Windows only: the long name of an existing file or folder (an 8.3 short name such as
// "C:\\PROGRA~1\\RUNME~1.EXE" is the shell's name of it); "" when there is none.
std::string longName(const std::string& path);

// Windows only: whether the file at path is a program by its content (it starts with
// "MZ"), which the shell runs when its name has no extension to go by.
bool startsAsProgram(const std::string& path);

// Windows only: whether the shell, given a path without an extension that names nothing
// on the disk, would complete it to a program (a program extension in its folder, or for
// a bare name in the working folder, on the PATH or among the registered applications).
bool shellFindsProgram(const std::string& path);

// The local files a target may name on Linux, as the desktop's opener reads it: the path
// itself (relative to the working folder) or a local "file:" address, percent-decoded,
// with and without its query and fragment. None for a web address.
std::vector<std::string> posixLocalPaths(std::string_view target);

// Linux only: the local file the desktop's opener opens for target, when it reads one
// (os/posix: the opener's own reading of its argument).
std::optional<std::string> openerLocalFile(const std::string& target);

// Linux' rule for one local path: a regular file with an execute bit, or a ".desktop"
// file. Folders are not programs.
bool isPosixProgram(const std::string& path);

// This system's rule. On Windows: by the name, by the long name of a file that exists,
// by the content of an existing file without an extension, or by what the shell would
// complete a name without an extension to. On Linux: by each file the target names, as
// Brevant reads it and as the desktop's opener will.
bool namesProgram(const std::string& target);

// What the user is told when target is not opened.
std::string refusalText(const std::string& target);

// When target names a program, tells the user why it is not opened (in a message box)
// and returns true; the shell is then not asked.
bool refuse(const std::string& target);

}  // namespace platform::launch_rule
