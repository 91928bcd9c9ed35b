#include "platform/forms/backend.h"

#include "platform/store/file_system.h"

namespace platform {

bool Backend::fileExists(const std::string& path) const {
    namespace os = file_system;
    return os::lookAt(os::Path::fromText(path)).kind == os::Kind::File;
}

bool Backend::watchFolder(const file_system::Path&, std::function<void()>) {
    return false;
}

}  // namespace platform
