#include "launchbar/shell_open.h"

#include <algorithm>
#include <cctype>

#include "platform/forms/services.h"
#include "platform/launch/shell_failures.h"
#include "platform/launch/shell_open.h"

namespace launch {

namespace {
// Codes without a number of their own take this base plus the code, as a signed 32-bit value.
constexpr std::int32_t kDefaultBase = static_cast<std::int32_t>(0x80040418u);

// The error number each failure code is reported with.
std::int32_t errorNumberFor(std::int32_t code) {
    switch (code) {
        case 0:
        case 8: return 7;
        case 2: return 53;
        case 3: return 76;
        case 5:
        case 26: return 75;
        case 28: return 286;
        case 29:
        case 30: return 285;
        case 32: return 48;
        default: return kDefaultBase + code;
    }
}
}  // namespace

FailureRecord failureFor(std::int32_t code) {
    return {errorNumberFor(code), {}, platform::shell::failureText(code)};
}

bool shellOpen(const std::string& target, std::int32_t showCommand, const std::string& parameters,
               const std::string& directory, const std::string& verb, FailureRecord* failure) {
    std::string upper = target;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper.find(".EXE") != std::string::npos) showCommand = platform::shell::ShowHidden;

    std::int32_t result;
    if (parameters.empty() && directory.empty())
        result = platform::shellOpen(verb, target, "", "", platform::shell::ShowNormal);
    else
        result = platform::shellOpen(verb, target, parameters, directory, showCommand);

    if (result < 0 || result > 32) return true;
    if (failure != nullptr) {
        *failure = failureFor(result);
        failure->source = platform::App::EXEName() + ".GShell";
    }
    return false;
}

}  // namespace launch
