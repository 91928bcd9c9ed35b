#include "platform/picture.h"

#include <mutex>
#include <sstream>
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
        std::istringstream header(xpm_.front());
        header >> width_ >> height_;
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
