#include "platform/startup/standard_streams.h"

namespace platform::standard_streams {

void secure() {}

bool wasClosed(int) {
    return false;
}

}  // namespace platform::standard_streams
