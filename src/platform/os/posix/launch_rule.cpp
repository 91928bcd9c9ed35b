/*
 * Decides on POSIX whether a path counts as a program to be run, and lends DesktopOpener's reading
 * of a target to the launch rule.
 */
#include <sys/stat.h>

#include "platform/launch/launch_rule.h"
#include "platform/os/posix/desktop_opener.h"
#include "platform/text.h"

namespace platform::launch_rule {

std::optional<std::string> openerLocalFile(const std::string& target) {
    return DesktopOpener::localFile(target);
}

bool isPosixProgram(const std::string& path) {
    struct stat st;
    // stat follows links, so a link counts as whatever it leads to; folders never count.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    // A launcher runs the command it names whatever its own mode.
    constexpr std::string_view desktop = ".desktop";
    // A ".desktop" ending in any case is enough, even without an execute bit.
    if (path.size() >= desktop.size() &&
        text::equalsNoCase(std::string_view(path).substr(path.size() - desktop.size()), desktop))
        return true;
    // A regular file counts when any of its owner, group or other execute bits is set.
    return S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

}  // namespace platform::launch_rule
