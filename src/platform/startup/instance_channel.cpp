#include "platform/startup/instance_channel.h"
#include "platform/program_name.h"

#include <array>
#include <charconv>
#include <utility>

namespace platform::channel {
namespace {

constexpr std::string_view kMagic = PLATFORM_COMMAND_NAME " 1 ";

// Each answer's word, and whether a body of its own follows it.
struct AnswerWord {
    Answer answer;
    std::string_view word;
    bool carriesBody;
};
constexpr auto kAnswerWords = std::to_array<AnswerWord>({
    {Answer::ComingForward, "forward", false},
    {Answer::Added, "added", false},
    {Answer::ListFull, "full", false},
    {Answer::NoText, "notext", false},
    {Answer::Error, "error", false},
    {Answer::Imported, "imported", true},
    {Answer::Rows, "rows", true},
});

struct RequestVerb {
    Request::Kind kind;
    std::string_view word;
    std::size_t longest;  // the longest body
};
constexpr auto kRequestVerbs = std::to_array<RequestVerb>({
    {Request::Kind::ComeForward, "forward", 0},
    {Request::Kind::Add, "add", kLongestText},
    {Request::Kind::Import, "import", kLongestImport},
    {Request::Kind::Rows, "rows", 0},
});

// The word of an answer ("error" for one it does not know), and whether it carries a body.
const AnswerWord& wordOf(Answer answer) {
    for (const AnswerWord& known : kAnswerWords)
        if (known.answer == answer) return known;
    return wordOf(Answer::Error);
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
    const AnswerWord& word = wordOf(reply.answer);
    if (!word.carriesBody) return std::string(kMagic) + std::string(word.word) + "\n";
    return std::string(kMagic) + std::string(word.word) + " " + std::to_string(reply.text.size()) +
           "\n" + reply.text;
}

ReplyReading decodeReply(std::string_view received) {
    ReplyReading reading;
    const Header header = readHeader(received);
    if (header.state == Header::State::Incomplete) return reading;
    reading.state = Reading::State::Bad;
    if (header.state == Header::State::Bad) return reading;
    const AnswerWord* known = nullptr;
    for (const AnswerWord& word : kAnswerWords)
        if (word.word == header.word) known = &word;
    if (known == nullptr) return reading;
    reading.reply.answer = known->answer;
    if (known->carriesBody != header.length.has_value()) return reading;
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
