// What a later start and the running Brevant say to each other over the
// single-instance channel (a local socket, or a window message on Windows).
//
// A request is one header line and a body: "brevant 1 forward 0\n", or
// "brevant 1 add LENGTH\n" and LENGTH bytes of text. The answer is one line,
// "brevant 1 WORD\n". The 1 is the version of this protocol; a request of
// another version, an unknown verb, a bad length or a text over the limit is
// answered "error" and changes nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::channel {

struct Request {
    enum class Kind { ComeForward, Add };
    Kind kind = Kind::ComeForward;
    std::string text;  // Add: the text
};

enum class Answer {
    ComingForward = 1,
    Added,
    ListFull,
    NoText,
    Error,  // not understood: nothing changed
};

inline constexpr std::size_t kLongestText = 1024 * 1024;
inline constexpr std::size_t kLongestHeader = 64;

std::string encode(const Request& request);

// Reads a request from the bytes received so far.
struct Reading {
    enum class State { Incomplete, Complete, Bad };
    State state = State::Incomplete;
    Request request;  // Complete: what was asked
};
Reading decode(std::string_view received);

std::string encode(Answer answer);
// The answer in the bytes received so far, when they hold a whole one.
std::optional<Answer> decodeAnswer(std::string_view received);

}  // namespace platform::channel
