// How a later start reaches the run that holds a settings store on Windows: the
// holder's hidden host window has this class and the store's instance name as
// its title, and takes requests as WM_COPYDATA whose data is a request of the
// single-instance channel, tagged kRequestTag; it returns the channel's answer.
// An answer that carries a text goes back as a WM_COPYDATA tagged kReplyTag to the
// window the request named in its wParam, before the result.
#pragma once

#include "platform/os/windows/windows_api.h"

#include <string>

#include "platform/startup/instance_channel.h"
#include "platform/store/path.h"

namespace platform::os::windows {

inline constexpr wchar_t kHostWindowClass[] = L"BrevantHost";
inline constexpr ULONG_PTR kRequestTag = 0x42726576;  // "Brev"
inline constexpr ULONG_PTR kReplyTag = 0x42726552;    // "BreR"

// A name for the store, the same in every run: "Brevant-" and a hash of its identity.
std::wstring instanceName(const file_system::Path& store);

// The holder, answering: the text of its answer (an import's counts, the rows) to the
// window the request named, while the start that asked waits for the result.
void sendReplyText(HWND to, const channel::Reply& reply);

}  // namespace platform::os::windows
