#include "platform/startup/instance_channel.h"
#include "platform/program_name.h"

#include <charconv>
#include <utility>

namespace platform::channel {
namespace {

constexpr std::string_view kMagic = PLATFORM_COMMAND_NAME " 1 ";

// A verb or an answer's word: lower-case letters, at most kLongestWord.
bool isWord(std::string_view word) {
    if (word.empty() || word.size() > kLongestWord) return false;
    for (const char c : word)
        if (c < 'a' || c > 'z') return false;
    return true;
}

// A header line "brevant 1 WORD" or "brevant 1 WORD LENGTH", and where its body begins.
struct Header {
    enum class State { Incomplete, Complete, Bad } state = State::Incomplete;
    std::string_view word;
    std::optional<std::size_t> length;
    std::size_t bodyStart = 0;
};

Header readHeader(std::string_view received) {
    Header header;
    const std::size_t end = received.find('\n');
    if (end == std::string_view::npos) {
        if (received.size() > kLongestHeader) header.state = Header::State::Bad;
        return header;
    }
    header.state = Header::State::Bad;
    if (end > kLongestHeader) return header;
    std::string_view line = received.substr(0, end);
    if (!line.starts_with(kMagic)) return header;
    line.remove_prefix(kMagic.size());
    const std::size_t space = line.find(' ');
    header.word = line.substr(0, space);
    if (!isWord(header.word)) return header;
    if (space != std::string_view::npos) {
        const std::string_view digits = line.substr(space + 1);
        std::size_t length = 0;
        const auto [rest, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), length);
        if (digits.empty() || error != std::errc() || rest != digits.data() + digits.size())
            return header;
        header.length = length;
    }
    header.bodyStart = end + 1;
    header.state = Header::State::Complete;
    return header;
}

Reading bad() {
    Reading reading;
    reading.state = Reading::State::Bad;
    return reading;
}

}  // namespace

std::string encode(const Request& request) {
    return std::string(kMagic) + request.verb + " " + std::to_string(request.body.size()) + "\n" +
           request.body;
}

Reading decode(std::string_view received) {
    const Header header = readHeader(received);
    if (header.state == Header::State::Incomplete) return Reading{};
    if (header.state == Header::State::Bad || !header.length) return bad();
    const std::size_t length = *header.length;
    if (length > kLongestBody) return bad();
    Reading reading;
    reading.request.verb = std::string(header.word);
    const std::string_view body = received.substr(header.bodyStart);
    if (body.size() < length) return reading;  // more to come
    if (body.size() > length) return bad();    // one request per connection
    reading.request.body = std::string(body);
    reading.state = Reading::State::Complete;
    return reading;
}

std::string encode(const Reply& reply) {
    if (!reply.body) return std::string(kMagic) + reply.word + "\n";
    return std::string(kMagic) + reply.word + " " + std::to_string(reply.body->size()) + "\n" +
           *reply.body;
}

ReplyReading decodeReply(std::string_view received) {
    ReplyReading reading;
    const Header header = readHeader(received);
    if (header.state == Header::State::Incomplete) return reading;
    reading.state = Reading::State::Bad;
    if (header.state == Header::State::Bad) return reading;
    reading.reply.word = std::string(header.word);
    const std::size_t length = header.length.value_or(0);
    if (length > kLongestReply) return reading;
    const std::string_view body = received.substr(header.bodyStart);
    if (body.size() > length) return reading;
    if (body.size() < length) {
        reading.state = Reading::State::Incomplete;
        return reading;
    }
    if (header.length) reading.reply.body = std::string(body);
    reading.state = Reading::State::Complete;
    return reading;
}

std::optional<Reply> decodeAnswer(std::string_view received) {
    const ReplyReading reading = decodeReply(received);
    if (reading.state != Reading::State::Complete) return std::nullopt;
    return reading.reply;
}

}  // namespace platform::channel
