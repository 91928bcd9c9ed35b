#include "platform/startup/instance_channel.h"

#include <array>
#include <charconv>
#include <utility>

namespace platform::channel {
namespace {

constexpr std::string_view kMagic = "brevant 1 ";

constexpr std::array<std::pair<Answer, std::string_view>, 5> kAnswerWords{{
    {Answer::ComingForward, "forward"},
    {Answer::Added, "added"},
    {Answer::ListFull, "full"},
    {Answer::NoText, "notext"},
    {Answer::Error, "error"},
}};

Reading bad() {
    Reading reading;
    reading.state = Reading::State::Bad;
    return reading;
}

}  // namespace

std::string encode(const Request& request) {
    if (request.kind == Request::Kind::ComeForward) return std::string(kMagic) + "forward 0\n";
    return std::string(kMagic) + "add " + std::to_string(request.text.size()) + "\n" + request.text;
}

Reading decode(std::string_view received) {
    const std::size_t end = received.find('\n');
    if (end == std::string_view::npos) return received.size() > kLongestHeader ? bad() : Reading{};
    if (end > kLongestHeader) return bad();
    std::string_view header = received.substr(0, end);
    if (!header.starts_with(kMagic)) return bad();
    header.remove_prefix(kMagic.size());
    const std::size_t space = header.find(' ');
    if (space == std::string_view::npos) return bad();
    const std::string_view verb = header.substr(0, space);
    const std::string_view digits = header.substr(space + 1);
    std::size_t length = 0;
    const auto [rest, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), length);
    if (digits.empty() || error != std::errc() || rest != digits.data() + digits.size())
        return bad();

    Reading reading;
    if (verb == "forward" && length == 0) {
        reading.request.kind = Request::Kind::ComeForward;
    } else if (verb == "add" && length <= kLongestText) {
        reading.request.kind = Request::Kind::Add;
    } else {
        return bad();
    }
    const std::string_view body = received.substr(end + 1);
    if (body.size() < length) return reading;  // more to come
    if (body.size() > length) return bad();    // one request per connection
    reading.request.text = std::string(body);
    reading.state = Reading::State::Complete;
    return reading;
}

std::string encode(Answer answer) {
    for (const auto& [known, word] : kAnswerWords)
        if (known == answer) return std::string(kMagic) + std::string(word) + "\n";
    return std::string(kMagic) + "error\n";
}

std::optional<Answer> decodeAnswer(std::string_view received) {
    const std::size_t end = received.find('\n');
    if (end == std::string_view::npos || !received.starts_with(kMagic)) return std::nullopt;
    const std::string_view word = received.substr(kMagic.size(), end - kMagic.size());
    for (const auto& [known, name] : kAnswerWords)
        if (name == word) return known;
    return std::nullopt;
}

}  // namespace platform::channel
