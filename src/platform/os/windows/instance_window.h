// How a later start reaches the run that holds a settings store on Windows: the
// holder's hidden host window has this class and the store's instance name as
// its title, and takes requests as WM_COPYDATA whose data is a request of the
// single-instance channel, tagged kRequestTag, whose wParam names the start's reply
// window; it returns the channel's answer. Before it carries a request out, the
// holder asks the reply window whether its start still waits (a WM_COPYDATA tagged
// kStillWaitingTag, answered TRUE only by a start that has not given up, which from
// then on waits for the answer); the whole answer then goes to the reply window
// too (tagged kReplyTag), before the result.
#pragma once

#include "platform/os/windows/windows_api.h"
#include "platform/program_name.h"

#include <string>

#include "platform/startup/instance_channel.h"
#include "platform/startup/single_instance.h"
#include "platform/store/path.h"

namespace platform::os::windows {

inline constexpr wchar_t kHostWindowClass[] = L"" PLATFORM_PROGRAM_NAME "Host";
inline constexpr ULONG_PTR kRequestTag = 0x42726576;       // "Brev"
inline constexpr ULONG_PTR kReplyTag = 0x42726552;         // "BreR"
inline constexpr ULONG_PTR kStillWaitingTag = 0x42726557;  // "BreW"

// A name for the store, the same in every run: "Brevant-" and a hash of its identity.
std::wstring instanceName(const file_system::Path& store);

// The holder, answering a WM_COPYDATA of a later start (from: the wParam, the start's
// reply window): carries the request out only when that start still waits, and sends
// it the whole answer. The message's result: the answer, or FALSE when nothing was done.
LRESULT answerCopiedRequest(SingleInstance& holder, WPARAM from, const COPYDATASTRUCT& data,
                            const SingleInstance::Handler& handle);

}  // namespace platform::os::windows
