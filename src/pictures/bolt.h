// The lightning bolt: the launchbar's icon, the notification icon, the mini
// window's drop target, the flash picture and the About window's emblem.
#pragma once

#include "platform/forms/picture.h"

namespace pictures {
const platform::Picture& bolt();
}
