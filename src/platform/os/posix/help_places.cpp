// The guide on Linux: HTML pages in a "guide" folder, opened at index.html.
#include <filesystem>

#include "platform/install_dirs.h"
#include "platform/startup/help_location.h"

namespace platform::help {

std::vector<std::string> places(const std::string& exeFolder) {
    const std::filesystem::path folder(exeFolder);
    const std::filesystem::path page = std::filesystem::path("guide") / "index.html";
    // A build tree keeps the guide beside the program; an installation keeps it in the
    // documentation folder of the program's prefix (named plainly: "/usr/share/...").
    // Last, the compiled help file beside the program, the separator always added: with
    // no guide anywhere, Help names it and its absence is told as it always was.
    return {(folder / page).string(),
            (folder / install_dirs::DocFromBin / page).lexically_normal().string(),
            exeFolder + "/" + "BrevantHelp.chm"};
}

}  // namespace platform::help
