#include "platform/startup/help_location.h"

namespace platform::help {

std::string locate(const std::string& exeFolder,
                   const std::function<bool(const std::string&)>& exists) {
    const std::vector<std::string> candidates = places(exeFolder);
    for (const std::string& place : candidates) {
        if (exists(place)) return place;
    }
    return candidates.back();
}

}  // namespace platform::help
