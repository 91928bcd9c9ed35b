// The X clipboard's text read with a deadline, on a connection of its own.
#pragma once

#include <chrono>
#include <optional>

#include "platform/forms/backend.h"

namespace platform {

// Reads the CLIPBOARD selection's text through a second X connection, waiting at most
// idle for each answer of its owner, so a hung owner costs that long and no more (Qt's
// own read waits several seconds). Nothing when not on X11. The program's own
// selection must be read through Qt: its owner is this thread, which is busy here.
std::optional<ClipboardText> readX11Clipboard(std::chrono::milliseconds idle);

}  // namespace platform
