// Where the program's settings live in the per-user settings store: one
// application, one section, the list's slots and the list's appearance.
#pragma once

namespace store_layout {

inline constexpr const char* Application = "Brevant";
inline constexpr const char* Section = "Settings";

// The list: keys "0" to "60", read up to the first empty one.
inline constexpr int Slots = 61;

// The list's background colour, a decimal &H00BBGGRR number. Read as "BgCol" and
// written as "BGCol": keys compare without regard to case, so both name one key.
inline constexpr const char* BackColourRead = "BgCol";
inline constexpr const char* BackColourWritten = "BGCol";

// The list's font size in points.
inline constexpr const char* FontSize = "Font";

}  // namespace store_layout
