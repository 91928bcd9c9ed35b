// Where "Help" finds the user's guide: the places it may lie, in the order they are
// tried. Each operating system has its own places (posix/ and windows/).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::help {

// The places of the guide for a program whose executable lies in exeFolder, most
// particular first: beside the program, then where an installation puts it; last, the
// help file the program has always looked for beside itself.
std::vector<std::string> places(const std::string& exeFolder);

// The first place that exists; when none does, the last place, which then fails to
// open as a missing help file always has ("File not found").
std::string locate(const std::string& exeFolder,
                   const std::function<bool(const std::string&)>& exists);

}  // namespace platform::help
