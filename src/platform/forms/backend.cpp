#include "platform/forms/backend.h"

#include "platform/store/file_system.h"

namespace platform {

bool Backend::fileExists(const std::string& path) const {
    namespace os = file_system;
    return os::lookAt(os::Path::fromText(path)).kind == os::Kind::File;
}

}  // namespace platform
