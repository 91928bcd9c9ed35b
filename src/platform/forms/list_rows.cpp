#include "platform/forms/list_rows.h"

namespace platform {

namespace {
constexpr std::size_t kLongest = 2000;
constexpr const char* kLineBreakMark = "\xE2\x86\xB5";  // DOWNWARDS ARROW WITH CORNER LEFTWARDS
constexpr const char* kCutMark = "\xE2\x80\xA6";        // HORIZONTAL ELLIPSIS

bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

std::string shownRow(const std::string& row) {
    std::size_t cut = row.size();
    if (cut > kLongest) {
        // At the start of a character.
        cut = kLongest;
        while (cut > 0 && continuationByte(row[cut])) --cut;
    }
    std::string shown;
    shown.reserve(cut + 3);
    for (std::size_t i = 0; i < cut; ++i) {
        if (row[i] == '\r' || row[i] == '\n') {
            shown += kLineBreakMark;
            if (row[i] == '\r' && i + 1 < cut && row[i + 1] == '\n') ++i;
        } else {
            shown += row[i];
        }
    }
    if (cut < row.size()) shown += kCutMark;
    return shown;
}

std::size_t rowsKept(const std::vector<std::string>& before, const std::vector<std::string>& now) {
    std::size_t same = 0;
    while (same < before.size() && same < now.size() && before[same] == now[same]) ++same;
    return same;
}

}  // namespace platform
