// What Windows' shell makes of a name without an extension that names nothing on the
// disk: it tries the program extensions (PATHEXT) on it, in the working folder and on
// the PATH for a bare name, and looks the name up among the registered applications.
// And what it makes of a file that exists: its long name (an 8.3 short name stands for
// it), and, for a file without an extension, whether its content is a program.
#include "platform/launch/launch_rule.h"

#include "platform/os/windows/windows_api.h"

#include <string>

#include "platform/os/windows/text.h"

namespace platform::launch_rule {
namespace {

std::wstring programExtensions() {
    wchar_t buffer[1024];
    const DWORD n = GetEnvironmentVariableW(L"PATHEXT", buffer, 1024);
    if (n > 0 && n < 1024) return std::wstring(buffer, n);
    return L".COM;.EXE;.BAT;.CMD;.VBS;.VBE;.JS;.JSE;.WSF;.WSH;.MSC";
}

bool isFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool onSearchPath(const std::wstring& name) {
    wchar_t found[MAX_PATH];
    return SearchPathW(nullptr, name.c_str(), nullptr, MAX_PATH, found, nullptr) > 0 &&
           isFile(found);
}

bool registeredApplication(const std::wstring& name) {
    const std::wstring key =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + name + L".exe";
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        HKEY opened = nullptr;
        if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) == ERROR_SUCCESS) {
            RegCloseKey(opened);
            return true;
        }
    }
    return false;
}

}  // namespace

std::string longName(const std::string& path) {
    const std::wstring name = os::windows::wide(path);
    std::wstring full(MAX_PATH, L'\0');
    DWORD n = GetLongPathNameW(name.c_str(), full.data(), static_cast<DWORD>(full.size()));
    if (n > full.size()) {
        full.resize(n);
        n = GetLongPathNameW(name.c_str(), full.data(), static_cast<DWORD>(full.size()));
    }
    if (n == 0 || n >= full.size()) return {};
    full.resize(n);
    return os::windows::utf8(full);
}

bool startsAsProgram(const std::string& path) {
    // Folders do not open without FILE_FLAG_BACKUP_SEMANTICS: they are not programs.
    HANDLE file = CreateFileW(os::windows::wide(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char head[2] = {};
    DWORD read = 0;
    const bool program = GetFileType(file) == FILE_TYPE_DISK &&
                         ReadFile(file, head, sizeof head, &read, nullptr) && read == sizeof head &&
                         head[0] == 'M' && head[1] == 'Z';
    CloseHandle(file);
    return program;
}

bool shellFindsProgram(const std::string& path) {
    std::wstring name = os::windows::wide(path);
    while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
    if (name.empty()) return false;
    const bool bare = name.find_first_of(L"\\/:") == std::wstring::npos;
    if (bare && registeredApplication(name)) return true;
    const std::wstring extensions = programExtensions();
    std::size_t start = 0;
    while (start < extensions.size()) {
        std::size_t end = extensions.find(L';', start);
        if (end == std::wstring::npos) end = extensions.size();
        const std::wstring candidate = name + extensions.substr(start, end - start);
        if (end > start && (bare ? onSearchPath(candidate) : isFile(candidate))) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace platform::launch_rule
