// No argument: Brevant starts, or brings forward the Brevant already running with the
// same list. The platform claims the store and runs the program (start_up.h).
#include "commands/commands.h"

namespace commands {

const Command run{.action = CommandLine::Action::Run};

}  // namespace commands
