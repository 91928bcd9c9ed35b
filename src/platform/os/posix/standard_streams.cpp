#include "platform/startup/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform::standard_streams {
namespace {

bool closedAtStart[3] = {false, false, false};

}  // namespace

void secure() {
    for (int stream = 0; stream < 3; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
        closedAtStart[stream] = true;
        // The lowest free number: this one, as those below it are open.
        const int opened = ::open("/dev/null", stream == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != stream) {
            ::dup2(opened, stream);
            ::close(opened);
        }
    }
}

bool wasClosed(int stream) {
    return stream >= 0 && stream < 3 && closedAtStart[stream];
}

}  // namespace platform::standard_streams
