#include "platform/gui/win32/shell_open.h"

#include "platform/gui/win32/windows_api.h"

#include <shellapi.h>

#include "platform/os/windows/text.h"

namespace platform::gui::win32 {

namespace {

// The program joins folder and file name with '/'; a local path (a drive letter or a
// share) gets the separator Windows writes.
std::string localPath(std::string target) {
    const bool drive =
        target.size() >= 3 && target[1] == ':' && (target[2] == '\\' || target[2] == '/');
    const bool share = target.rfind("\\\\", 0) == 0;
    if (drive || share)
        for (char& c : target)
            if (c == '/') c = '\\';
    return target;
}

const wchar_t* orNull(const std::wstring& s) {
    return s.empty() ? nullptr : s.c_str();
}

}  // namespace

std::int32_t shellExecute(const std::string& verb, const std::string& file,
                          const std::string& parameters, const std::string& directory,
                          std::int32_t showCommand) {
    // Nothing to open, or a name no file can have: the shell is not asked to guess.
    if (file.empty() || file.find('\0') != std::string::npos) return SE_ERR_FNF;
    const std::wstring v = wide(verb), f = wide(localPath(file)), p = wide(parameters),
                       d = wide(directory);
    const HINSTANCE result =
        ShellExecuteW(nullptr, orNull(v), f.c_str(), orNull(p), orNull(d), showCommand);
    return static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(result));
}

}  // namespace platform::gui::win32
