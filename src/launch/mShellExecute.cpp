/*
 * Opens a file or an address through the shell and turns a failing result into a record.
 * Procedure_ShellOpen calls platform::ShellExecuteA. When the result counts as a failure, it fills
 * the caller's record through failureFor and sets its source. failureFor maps each listed shell
 * code to a number and a message; any other code gets kDefaultBase plus the code and a general
 * message.
 */
#include "launch/mShellExecute.h"

#include <algorithm>
#include <cctype>

#include "platform/services.h"
#include "platform/winapi.h"

namespace mShellExecute {

namespace {
// Codes without a number of their own take this base plus the code, as a signed 32-bit value.
constexpr std::int32_t kDefaultBase = static_cast<std::int32_t>(0x80040418u);
constexpr const char* kOtherFailure =
    "An error occurred occurred whilst trying to open or print the selected file.";
}  // namespace

// The source is left empty here for Procedure_ShellOpen to fill. For example, code 2 gives 53, and
// code 27 gives kDefaultBase plus 27 with the association message.
FailureRecord failureFor(std::int32_t code) {
    FailureRecord r;
    const std::int32_t byDefault = kDefaultBase + code;
    switch (code) {
        case 0: r = {7, {}, "Out of memory"}; break;
        case 2: r = {53, {}, "File not found"}; break;
        case 3: r = {76, {}, "Path not found"}; break;
        case 5: r = {75, {}, "Path/file access error"}; break;
        case 8: r = {7, {}, "Out of memory"}; break;
        case 11: r = {byDefault, {}, "The executable file is invalid or corrupt"}; break;
        case 26: r = {75, {}, "A sharing violation occurred."}; break;
        case 27:
            r = {byDefault, {}, "This file type does not have a valid file association."};
            break;
        case 28:
            r = {286,
                 {},
                 "The file could not be opened due to time out.  Please try again in a moment."};
            break;
        case 29:
            r = {285,
                 {},
                 "The file could not be opened because the DDE transaction failed.  Please try "
                 "again in a moment."};
            break;
        case 30:
            r = {285,
                 {},
                 "The file could not be opened because the target application is busy.  Please "
                 "try again in a moment."};
            break;
        case 31: r = {byDefault, {}, "No application is associated with this file type."}; break;
        case 32: r = {48, {}, "The specified dynamic-link library was not found."}; break;
        default: r = {byDefault, {}, kOtherFailure}; break;
    }
    return r;
}

bool Procedure_ShellOpen(const std::string& target, std::int32_t showCommand,
                         const std::string& parameters, const std::string& directory,
                         const std::string& verb, platform::Handle ownerWindow,
                         FailureRecord* failure) {
    // Case is ignored, and ".exe" anywhere in the target, not only at its end, switches to a
    // hidden window.
    std::string upper = target;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper.find(".EXE") != std::string::npos) showCommand = platform::SW_HIDE;

    std::int32_t result;
    // With no parameters and no folder, the shell always gets SW_SHOWNORMAL, so the hidden window
    // applies only to the other branch. Form1's launch passes both empty.
    if (parameters.empty() && directory.empty())
        result =
            platform::ShellExecuteA(ownerWindow, verb, target, "", "", platform::SW_SHOWNORMAL);
    else
        result =
            platform::ShellExecuteA(ownerWindow, verb, target, parameters, directory, showCommand);

    // Results above 32 count as success, and so does any negative value; only 0 through 32 are
    // failures.
    if (result < 0 || result > 32) return true;
    if (failure != nullptr) {
        *failure = failureFor(result);
        failure->source = platform::App::EXEName() + ".GShell";
    }
    return false;
}

}  // namespace mShellExecute
