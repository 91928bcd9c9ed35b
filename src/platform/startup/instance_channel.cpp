#include "platform/startup/instance_channel.h"
#include "platform/program_name.h"

#include <array>
#include <charconv>
#include <utility>

namespace platform::channel {
namespace {

constexpr std::string_view kMagic = PLATFORM_COMMAND_NAME " 1 ";

constexpr std::array<std::pair<Answer, std::string_view>, 7> kAnswerWords{{
    {Answer::ComingForward, "forward"},
    {Answer::Added, "added"},
    {Answer::ListFull, "full"},
    {Answer::NoText, "notext"},
    {Answer::Error, "error"},
    {Answer::Imported, "imported"},
    {Answer::Rows, "rows"},
}};

struct RequestVerb {
    Request::Kind kind;
    std::string_view word;
    std::size_t longest;  // the longest body
};
constexpr std::array<RequestVerb, 4> kRequestVerbs{{
    {Request::Kind::ComeForward, "forward", 0},
    {Request::Kind::Add, "add", kLongestText},
    {Request::Kind::Import, "import", kLongestImport},
    {Request::Kind::Rows, "rows", 0},
}};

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
    for (const RequestVerb& verb : kRequestVerbs)
        if (verb.kind == request.kind)
            return std::string(kMagic) + std::string(verb.word) + " " +
                   std::to_string(request.text.size()) + "\n" + request.text;
    return std::string(kMagic) + "forward 0\n";
}

Reading decode(std::string_view received) {
    const Header header = readHeader(received);
    if (header.state == Header::State::Incomplete) return Reading{};
    if (header.state == Header::State::Bad || !header.length) return bad();
    const std::size_t length = *header.length;
    Reading reading;
    bool known = false;
    for (const RequestVerb& verb : kRequestVerbs) {
        if (verb.word != header.word) continue;
        if (length > verb.longest) return bad();
        reading.request.kind = verb.kind;
        known = true;
    }
    if (!known) return bad();
    const std::string_view body = received.substr(header.bodyStart);
    if (body.size() < length) return reading;  // more to come
    if (body.size() > length) return bad();    // one request per connection
    reading.request.text = std::string(body);
    reading.state = Reading::State::Complete;
    return reading;
}

std::string encode(const Reply& reply) {
    std::string_view word = "error";
    for (const auto& [known, name] : kAnswerWords)
        if (known == reply.answer) word = name;
    if (reply.answer != Answer::Imported && reply.answer != Answer::Rows)
        return std::string(kMagic) + std::string(word) + "\n";
    return std::string(kMagic) + std::string(word) + " " + std::to_string(reply.text.size()) +
           "\n" + reply.text;
}

ReplyReading decodeReply(std::string_view received) {
    ReplyReading reading;
    const Header header = readHeader(received);
    if (header.state == Header::State::Incomplete) return reading;
    reading.state = Reading::State::Bad;
    if (header.state == Header::State::Bad) return reading;
    bool known = false;
    for (const auto& [answer, name] : kAnswerWords) {
        if (name != header.word) continue;
        reading.reply.answer = answer;
        known = true;
    }
    if (!known) return reading;
    const bool carries =
        reading.reply.answer == Answer::Imported || reading.reply.answer == Answer::Rows;
    if (carries != header.length.has_value()) return reading;
    const std::size_t length = header.length.value_or(0);
    if (length > kLongestReply) return reading;
    const std::string_view body = received.substr(header.bodyStart);
    if (body.size() > length) return reading;
    if (body.size() < length) {
        reading.state = Reading::State::Incomplete;
        return reading;
    }
    reading.reply.text = std::string(body);
    reading.state = Reading::State::Complete;
    return reading;
}

std::optional<Answer> decodeAnswer(std::string_view received) {
    const ReplyReading reading = decodeReply(received);
    if (reading.state != Reading::State::Complete) return std::nullopt;
    return reading.reply.answer;
}

}  // namespace platform::channel
