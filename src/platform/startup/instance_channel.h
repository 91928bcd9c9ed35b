// What a later start and the running Brevant say to each other over the
// single-instance channel (a local socket, or a window message on Windows).
//
// A request is one header line and a body: "brevant 1 forward 0\n",
// "brevant 1 add LENGTH\n" and LENGTH bytes of text, "brevant 1 import LENGTH\n"
// and LENGTH bytes of addresses, one a line, or "brevant 1 rows 0\n". The answer
// is one line, "brevant 1 WORD\n", or, when it carries a text (an import's counts,
// the rows one a line), "brevant 1 WORD LENGTH\n" and LENGTH bytes. The 1 is the
// version of this protocol; a request of another version, an unknown verb, a bad
// length or a body over its verb's limit is answered "error" and changes nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::channel {

struct Request {
    enum class Kind { ComeForward, Add, Import, Rows };
    Kind kind = Kind::ComeForward;
    std::string text;  // Add: the text; Import: the addresses, one a line
};

enum class Answer {
    ComingForward = 1,
    Added,
    ListFull,
    NoText,
    Error,     // not understood: nothing changed
    Imported,  // with the counts of the import
    Rows,      // with the rows, one a line
};

// An answer and the text it carries (Imported, Rows).
struct Reply {
    Answer answer = Answer::Error;
    std::string text;
};

inline constexpr std::size_t kLongestText = 1024 * 1024;         // add
inline constexpr std::size_t kLongestImport = 16 * 1024 * 1024;  // import
inline constexpr std::size_t kLongestReply = 64 * 1024 * 1024;   // an answer's text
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
inline std::string encode(Answer answer) {
    return encode(Reply{answer, {}});
}

// Reads an answer from the bytes received so far.
struct ReplyReading {
    Reading::State state = Reading::State::Incomplete;
    Reply reply;  // Complete: what was answered
};
ReplyReading decodeReply(std::string_view received);
// The answer in the bytes received so far, when they hold a whole one.
std::optional<Answer> decodeAnswer(std::string_view received);

}  // namespace platform::channel
