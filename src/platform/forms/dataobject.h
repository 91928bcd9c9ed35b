// The data of a drop, asked for in a clipboard format.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace platform {

inline constexpr int vbCFText = 1;  // plain text

class DataObject {
public:
    virtual ~DataObject() = default;
    // The content in the given format; err::DataFormatMismatch (461) when it has none.
    virtual Result<std::string> GetData(int format) = 0;
};

// A snapshot of dropped data as (MIME type, bytes) pairs, taken when the drop
// happens. Plain text is text/plain in any charset; a link that comes only
// as a URL (text/uri-list or text/x-moz-url) counts as that URL's text.
class DroppedData : public DataObject {
public:
    DroppedData() = default;
    DroppedData(std::initializer_list<std::pair<std::string, std::string>> formats)
        : formats_(formats) {}
    explicit DroppedData(std::vector<std::pair<std::string, std::string>> formats)
        : formats_(std::move(formats)) {}
    static DroppedData text(std::string utf8) {
        return DroppedData({{"text/plain", std::move(utf8)}});
    }

    void add(std::string mimeType, std::string bytes) {
        formats_.emplace_back(std::move(mimeType), std::move(bytes));
    }
    const std::vector<std::pair<std::string, std::string>>& formats() const { return formats_; }
    Result<std::string> GetData(int format) override;

private:
    std::vector<std::pair<std::string, std::string>> formats_;
};

// What a drag out of the program offers, as (MIME type, bytes): the text as plain
// text (UTF-8), and beside it a link address, when it is one, as a URI list and as
// a Mozilla URL (UTF-16 "address\n", no title), the forms browsers and file
// managers take a link in.
std::vector<std::pair<std::string, std::string>> dragOutFormats(const std::string& text,
                                                                const std::string& link);

}  // namespace platform
