// What a later start and the running Brevant say to each other over the
// single-instance channel (a local socket, or a window message on Windows).
//
// A request is one header line and a body: "brevant 1 VERB LENGTH\n" and LENGTH
// bytes (0 for none). The answer is one line, "brevant 1 WORD\n", or, when it carries
// a body, "brevant 1 WORD LENGTH\n" and LENGTH bytes. The 1 is the version of this
// protocol. The verbs and words are the program's (its commands declare them), but
// for the two the channel keeps for itself: "forward", a plain start asking the
// running one to come forward (answered "forward"), and "error", the answer to what
// was not understood. A request of another version, a verb that is not a word, a bad
// length or a body over kLongestBody is answered "error" and changes nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::channel {

inline constexpr std::string_view kComeForward = "forward";  // a request, and its answer
inline constexpr std::string_view kError = "error";          // not understood: nothing changed

struct Request {
    std::string verb = std::string(kComeForward);  // a word: lower-case letters
    std::string body;                              // "" when the verb takes none
};

// An answer's word, and the body it carries, if any.
struct Reply {
    std::string word = std::string(kError);
    std::optional<std::string> body;
};

inline constexpr std::size_t kLongestWord = 16;
inline constexpr std::size_t kLongestBody = 16 * 1024 * 1024;   // a request's body
inline constexpr std::size_t kLongestReply = 64 * 1024 * 1024;  // an answer's body
inline constexpr std::size_t kLongestHeader = 64;

std::string encode(const Request& request);

// Reads a request from the bytes received so far.
struct Reading {
    enum class State { Incomplete, Complete, Bad };
    State state = State::Incomplete;
    Request request;  // Complete: what was asked
};
Reading decode(std::string_view received);

std::string encode(const Reply& reply);

// Reads an answer from the bytes received so far.
struct ReplyReading {
    Reading::State state = Reading::State::Incomplete;
    Reply reply;  // Complete: what was answered
};
ReplyReading decodeReply(std::string_view received);
// The answer in the bytes received so far, when they hold a whole one.
std::optional<Reply> decodeAnswer(std::string_view received);

}  // namespace platform::channel
