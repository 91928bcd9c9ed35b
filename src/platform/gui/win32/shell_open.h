// Handing a target to the Windows shell.
#pragma once

#include <cstdint>
#include <string>

namespace platform::gui::win32 {

// ShellExecuteW with the verb, target, parameters, folder and show command given (empty
// texts pass as none). Returns the shell's own code: above 32 accepted, 0 to 32 a
// failure (2 file not found, 3 path not found, 31 no association, ...).
std::int32_t shellExecute(const std::string& verb, const std::string& file,
                          const std::string& parameters, const std::string& directory,
                          std::int32_t showCommand);

}  // namespace platform::gui::win32
