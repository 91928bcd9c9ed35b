// What later starts and the running program say to each other: whole requests
// are read back as sent; partial ones wait for more; anything not understood,
// or over the limits, is refused before it can change anything.
#include <gtest/gtest.h>

#include <string>

#include "platform/startup/instance_channel.h"

namespace platform::channel {
namespace {

using State = Reading::State;

TEST(InstanceChannel, RequestsAreReadBackAsSent) {
    for (const Request& sent :
         {Request{Request::Kind::ComeForward, ""}, Request{Request::Kind::Add, "http://a.example"},
          Request{Request::Kind::Add, ""}, Request{Request::Kind::Add, "two\nlines\r\n\0x"},
          Request{Request::Kind::Add, std::string(kLongestText, 'x')},
          Request{Request::Kind::Import, "http://a.example/\nmailto:b@example.org\n"},
          Request{Request::Kind::Import, std::string(kLongestImport, 'i')},
          Request{Request::Kind::Rows, ""}}) {
        const Reading read = decode(encode(sent));
        ASSERT_EQ(read.state, State::Complete);
        EXPECT_EQ(read.request.kind, sent.kind);
        EXPECT_EQ(read.request.text, sent.text);
    }
}

TEST(InstanceChannel, APartialRequestWaitsForTheRest) {
    const std::string whole = encode(Request{Request::Kind::Add, "http://b.example/long/path"});
    for (std::size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_EQ(decode(whole.substr(0, cut)).state, State::Incomplete) << cut;
    EXPECT_EQ(decode(whole).state, State::Complete);
}

TEST(InstanceChannel, WhatIsNotUnderstoodIsBad) {
    for (const std::string& received : {
             std::string("brevant 2 forward 0\n"),                        // another version
             std::string("brevant 1 launch 0\n"),                         // an unknown verb
             std::string("brevant 1 forward 3\nabc"),                     // forward carries nothing
             std::string("brevant 1 add -1\n"),                           // a bad length
             std::string("brevant 1 add 1x\nab"),                         //
             std::string("brevant 1 add \n"),                             //
             std::string("brevant 1 add 2\nabc"),                         // more than it said
             std::string("come forward\n"),                               // the old way of asking
             std::string("GET / HTTP/1.0\r\n\r\n"),                       // not ours at all
             "brevant 1 add " + std::to_string(kLongestText + 1) + "\n",  // over the limit
             std::string(kLongestHeader + 1, 'b'),                        // a header without end
             "brevant 1 import " + std::to_string(kLongestImport + 1) + "\n",  // over its limit
             std::string("brevant 1 rows 2\nab"),  // rows carries nothing
             std::string("brevant 1 import\n"),    // no length
         }) {
        EXPECT_EQ(decode(received).state, State::Bad) << received.substr(0, 40);
    }
}

TEST(InstanceChannel, AnswersAreReadBackAsSent) {
    for (const Answer answer :
         {Answer::ComingForward, Answer::Added, Answer::ListFull, Answer::NoText, Answer::Error}) {
        const std::string sent = encode(answer);
        EXPECT_EQ(decodeAnswer(sent), answer);
        EXPECT_EQ(decodeAnswer(sent.substr(0, sent.size() - 1)), std::nullopt);
    }
    EXPECT_EQ(decodeAnswer("brevant 1 maybe\n"), std::nullopt);
    EXPECT_EQ(decodeAnswer("coming\n"), std::nullopt);
}

// An import's counts and the rows come back with the answer, however long, and only
// whole: a cut answer waits for the rest; a text where none belongs, or none where one
// does, is not an answer.
TEST(InstanceChannel, AnswersCarryTheirTexts) {
    for (const Reply& sent : {Reply{Answer::Imported, "57 2 14 3 60"}, Reply{Answer::Rows, ""},
                              Reply{Answer::Rows, "|a.test/\n/b.test/x\n"},
                              Reply{Answer::Rows, std::string(3 * kLongestText, 'r')}}) {
        const std::string encoded = encode(sent);
        const ReplyReading read = decodeReply(encoded);
        ASSERT_EQ(read.state, State::Complete);
        EXPECT_EQ(read.reply.answer, sent.answer);
        EXPECT_EQ(read.reply.text, sent.text);
        if (!sent.text.empty()) {
            EXPECT_EQ(decodeReply(encoded.substr(0, encoded.size() - 1)).state, State::Incomplete);
        }
    }
    EXPECT_EQ(encode(Reply{Answer::Added, "ignored"}), encode(Answer::Added));
    for (const std::string& received : {
             std::string("brevant 1 imported\n"),    // its counts missing
             std::string("brevant 1 added 3\nabc"),  // a text where none belongs
             std::string("brevant 1 rows 1\nab"),    // more than it said
             "brevant 1 rows " + std::to_string(kLongestReply + 1) + "\n",
         }) {
        EXPECT_EQ(decodeReply(received).state, State::Bad) << received.substr(0, 40);
    }
}

}  // namespace
}  // namespace platform::channel
