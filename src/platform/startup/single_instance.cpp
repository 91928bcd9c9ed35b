#include "platform/startup/single_instance.h"

namespace platform {

std::optional<channel::Reply> SingleInstance::answerRequest(std::string_view received,
                                                            const std::function<bool()>& stillWaits,
                                                            const Handler& handle) {
    const channel::Reading reading = channel::decode(received);
    if (reading.state != channel::Reading::State::Complete) return channel::Reply{};  // Error
    if (!stillWaits()) return std::nullopt;
    return handle(reading.request);
}

}  // namespace platform
