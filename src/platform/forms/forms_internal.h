// What the forms runtime's classes share: the rules for property values and the
// way to the backend and to event dispatch.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/forms/backend.h"
#include "platform/forms/runtime.h"
#include "platform/types.h"

namespace platform::forms_detail {

// A colour is a plain &H00BBGGRR number, or a desktop colour &H800000nn.
inline bool isColour(Colour c) {
    const auto u = static_cast<std::uint32_t>(c);
    if ((u & 0xFF000000u) == 0) return true;
    return (u & 0xFFFFFF00u) == 0x80000000u && (u & 0xFFu) <= 0x18u;
}

inline Status invalidValue() {
    return Status::fail(err::InvalidPropertyValue, "Invalid property value");
}

// The native value, unless it shows the same whole pixel as the held one.
inline Single followNative(Single held, Single native, Single twipsPerPixel) {
    if (!(twipsPerPixel > 0)) return native;
    return std::lround(held / twipsPerPixel) == std::lround(native / twipsPerPixel) ? held : native;
}

inline Backend* backendIfAny() {
    return Runtime::exists() ? &Runtime::current().backend() : nullptr;
}

inline void dispatchEvent(const std::function<void()>& handler) {
    if (!handler || !Runtime::exists()) return;
    Runtime::current().dispatch(handler);
}

}  // namespace platform::forms_detail
