// The guide on Linux: HTML pages in a "guide" folder, opened at index.html.
#include "platform/install_dirs.h"
#include "platform/program_name.h"
#include "platform/startup/help_location.h"
#include "platform/store/path.h"

namespace platform::help {

std::vector<std::string> places(const std::string& exeFolder) {
    using file_system::Path;
    const Path folder(exeFolder);
    const Path page = Path("guide") / "index.html";
    // A build tree keeps the guide beside the program; an installation keeps it in the
    // documentation folder of the program's prefix (named plainly: "/usr/share/...").
    // Last, the compiled help file beside the program, the separator always added: with
    // no guide anywhere, Help names it and its absence is told as it always was.
    return {(folder / page).native(), (folder / install_dirs::DocFromBin / page).normal().native(),
            exeFolder + "/" + PLATFORM_PROGRAM_NAME "Help.chm"};
}

}  // namespace platform::help
