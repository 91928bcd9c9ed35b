#include "platform/picture.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "platform/runtime.h"

namespace platform {

namespace {
std::mutex g_mutex;
std::unordered_map<Handle, const Picture*>& registry() {
    static std::unordered_map<Handle, const Picture*> r;
    return r;
}
}  // namespace

Picture::Picture(std::vector<std::string> xpm)
    : xpm_(std::move(xpm)), handle_(Runtime::newHandle()) {
    if (!xpm_.empty()) {
        // The header starts "W H": read without a stream, which would bring the C++
        // runtime's locale code into the Windows executable.
        const char* at = xpm_.front().c_str();
        char* end = nullptr;
        const long width = std::strtol(at, &end, 10);
        const long height = end != at ? std::strtol(end, &end, 10) : 0;
        if (width > 0 && height > 0 && width < 65536 && height < 65536) {
            width_ = static_cast<int>(width);
            height_ = static_cast<int>(height);
        }
    }
    std::lock_guard lock(g_mutex);
    registry()[handle_] = this;
}

Picture::~Picture() {
    std::lock_guard lock(g_mutex);
    registry().erase(handle_);
}

const Picture* Picture::byHandle(Handle h) {
    std::lock_guard lock(g_mutex);
    auto it = registry().find(h);
    return it == registry().end() ? nullptr : it->second;
}

}  // namespace platform
