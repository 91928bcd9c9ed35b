#include "platform/startup/single_instance.h"

namespace platform {

channel::Reply SingleInstance::answerRequest(std::string_view received, const Handler& handle) {
    const channel::Reading reading = channel::decode(received);
    if (reading.state != channel::Reading::State::Complete) return {channel::Answer::Error, {}};
    return handle(reading.request);
}

}  // namespace platform
