// Start at sign-in on Windows: the value "Brevant" of the user's Run key, as the
// installer's choice writes it (the quoted path of brevant.exe). Settings and Task
// Manager turn a Run entry off without removing it, with a value of the same name
// under Explorer's StartupApproved\Run key whose first byte is odd.
#include "platform/startup/autostart.h"
#include "platform/program_name.h"

#include <string>
#include <vector>

#include "platform/os/windows/text.h"
#include "platform/os/windows/windows_api.h"
#include "platform/store/file_system.h"

namespace platform::autostart {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kApprovedKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
constexpr wchar_t kValueName[] = L"" PLATFORM_PROGRAM_NAME;

std::string describe(LSTATUS error) {
    return file_system::describe(static_cast<file_system::SystemError>(error));
}

std::string where() {
    return os::windows::utf8(std::wstring(L"HKEY_CURRENT_USER\\") + kRunKey + L"\\" + kValueName);
}

// The quoted path of this brevant.exe, as the Run value holds it.
std::wstring thisProgram() {
    const file_system::Path program = file_system::programFile();
    return program.empty() ? std::wstring() : L"\"" + program.native() + L"\"";
}

// The first byte of our StartupApproved value, or -1 when there is none.
int approvedFlag() {
    BYTE data[64]{};
    DWORD size = sizeof data;
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kApprovedKey, kValueName, RRF_RT_REG_BINARY, &type, data,
                     &size) != ERROR_SUCCESS ||
        size == 0)
        return -1;
    return data[0];
}

LSTATUS setValue(const wchar_t* key, DWORD type, const void* data, DWORD size) {
    HKEY opened = nullptr;
    LSTATUS result = RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                     &opened, nullptr);
    if (result != ERROR_SUCCESS) return result;
    result = RegSetValueExW(opened, kValueName, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(opened);
    return result;
}

LSTATUS deleteValue(const wchar_t* key) {
    HKEY opened = nullptr;
    LSTATUS result = RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, &opened);
    if (result == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (result != ERROR_SUCCESS) return result;
    result = RegDeleteValueW(opened, kValueName);
    RegCloseKey(opened);
    return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
}

bool runValueExists() {
    DWORD size = 0;
    return RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_REG_SZ, nullptr, nullptr,
                        &size) == ERROR_SUCCESS;
}

}  // namespace

Status status() {
    Status status;
    status.where = where();
    if (!runValueExists()) return status;
    const int approved = approvedFlag();
    if (approved >= 0 && (approved & 1) != 0) {
        status.reason = "turned off in the system's start-up settings";
        return status;
    }
    status.on = true;
    return status;
}

Outcome turnOn() {
    Outcome outcome;
    outcome.where = where();
    const std::wstring program = thisProgram();
    if (program.empty()) {
        outcome.reason = describe(static_cast<LSTATUS>(GetLastError()));
        return outcome;
    }
    const DWORD bytes = static_cast<DWORD>((program.size() + 1) * sizeof(wchar_t));
    if (const LSTATUS error = setValue(kRunKey, REG_SZ, program.c_str(), bytes);
        error != ERROR_SUCCESS) {
        outcome.reason = describe(error);
        return outcome;
    }
    // Turned off in the system's settings: turned on there again, as they do it.
    if (const int approved = approvedFlag(); approved >= 0 && (approved & 1) != 0) {
        const BYTE enabled[12] = {2};
        if (const LSTATUS error = setValue(kApprovedKey, REG_BINARY, enabled, sizeof enabled);
            error != ERROR_SUCCESS) {
            outcome.reason = describe(error);
            return outcome;
        }
    }
    outcome.done = true;
    return outcome;
}

Outcome turnOff(bool& wasOn) {
    Outcome outcome;
    outcome.where = where();
    wasOn = runValueExists();
    if (const LSTATUS error = deleteValue(kRunKey); error != ERROR_SUCCESS) {
        outcome.reason = describe(error);
        return outcome;
    }
    // The system's note on our entry goes with it.
    (void)deleteValue(kApprovedKey);
    outcome.done = true;
    return outcome;
}

}  // namespace platform::autostart
