// The About window's own icon: a small red wedge.
#pragma once

#include "platform/forms/picture.h"

namespace pictures {
const platform::Picture& wedge();
}
