// How a later start reaches the run that holds a settings store on Windows: the
// holder's hidden host window has this class and the store's instance name as
// its title, and takes requests as WM_COPYDATA whose data is a request of the
// single-instance channel, tagged kRequestTag; it returns the channel's answer.
#pragma once

#include "platform/os/windows/windows_api.h"

#include <filesystem>
#include <string>

namespace platform::os::windows {

inline constexpr wchar_t kHostWindowClass[] = L"BrevantHost";
inline constexpr ULONG_PTR kRequestTag = 0x42726576;  // "Brev"

// A name for the store, the same in every run: "Brevant-" and a hash of its identity.
std::wstring instanceName(const std::filesystem::path& store);

}  // namespace platform::os::windows
