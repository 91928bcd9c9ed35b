// The About window's own icon: a small red wedge.
#pragma once

#include "platform/picture.h"

namespace about {
const platform::Picture& wedgePicture();
}
