// How a later start reaches the run that holds a settings store on Windows:
// the holder's hidden host window carries the store's instance name as its
// title and answers a registered message by coming forward.
#pragma once

#include "platform/win32/windows_api.h"

#include <filesystem>
#include <string>

namespace platform::win32 {

inline constexpr wchar_t kHostWindowClass[] = L"BrevantHost";
// What the holder answers to comeForwardMessage().
inline constexpr LRESULT kComingForward = 0x4272;

// A name for the store, the same in every run: "Brevant-" and a hash of its identity.
std::wstring instanceName(const std::filesystem::path& store);
UINT comeForwardMessage();

}  // namespace platform::win32
