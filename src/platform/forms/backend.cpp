#include "platform/forms/backend.h"

#include "platform/store/file_system.h"

namespace platform {

bool Backend::fileExists(const std::string& path) const {
    namespace os = file_system;
    return os::lookAt(os::Path::fromText(path)).kind == os::Kind::File;
}

std::vector<Monitor> Backend::monitors(const Form&) {
    const ScreenMetrics m = screen();
    Monitor only;
    only.width = static_cast<Single>(m.widthPixels) * m.twipsPerPixelX;
    only.height = static_cast<Single>(m.heightPixels) * m.twipsPerPixelY;
    only.primary = true;
    return {only};
}

bool Backend::watchFolder(const file_system::Path&, std::function<void()>) {
    return false;
}

}  // namespace platform
