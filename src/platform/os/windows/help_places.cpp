// The guide on Windows: the compiled help file beside brevant.exe.
#include "platform/program_name.h"
#include "platform/startup/help_location.h"

namespace platform::help {

std::vector<std::string> places(const std::string& exeFolder) {
    // The separator is always added, as the folder never ends in one.
    return {exeFolder + "\\" + PLATFORM_PROGRAM_NAME "Help.chm"};
}

}  // namespace platform::help
