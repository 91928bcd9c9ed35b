#include "platform/launch/shell_open.h"

#include "platform/forms/backend.h"
#include "platform/forms/runtime.h"
#include "platform/launch/launch_rule.h"
#include "platform/launch/shell_failures.h"

namespace platform {

std::int32_t shellOpen(const std::string& verb, const std::string& file,
                       const std::string& parameters, const std::string& directory,
                       std::int32_t showCommand) {
    Runtime& rt = Runtime::current();
    // A program is never started from a bookmark: the user is told why instead.
    if (launch_rule::refuse(file)) return launch_rule::Refused;
    const std::int32_t result =
        rt.backend().shellExecute(verb, file, parameters, directory, showCommand);
    if (shell::failed(result)) rt.reportOpenFailure(shell::failureText(result));
    return result;
}

}  // namespace platform
