// No argument: Brevant starts, or brings forward the Brevant already running with the
// same list and says so (second_start.cpp). The platform claims the store and runs the
// program (start_up.h).
#include "commands/commands.h"

namespace commands {

const Command run{.tellSecondStart = tellSecondStart};

}  // namespace commands
