// What later starts and the running program say to each other: whole requests
// are read back as sent; partial ones wait for more; anything not understood,
// or over the limits, is refused before it can change anything. The verbs are
// the program's; the channel reads any word, as it is written on the wire.
#include <gtest/gtest.h>

#include <string>

#include "platform/startup/instance_channel.h"

namespace platform::channel {
namespace {

using State = Reading::State;

TEST(InstanceChannel, RequestsAreWrittenWithTheirLength) {
    EXPECT_EQ(encode(Request{}), "brevant 1 forward 0\n");
    EXPECT_EQ(encode(Request{"add", "http://a.example"}), "brevant 1 add 16\nhttp://a.example");
    EXPECT_EQ(encode(Request{"rows", ""}), "brevant 1 rows 0\n");
}

TEST(InstanceChannel, RequestsAreReadBackAsSent) {
    for (const Request& sent : {Request{}, Request{"add", "http://a.example"}, Request{"add", ""},
                                Request{"add", "two\nlines\r\n\0x"},
                                Request{"import", "http://a.example/\nmailto:b@example.org\n"},
                                Request{"import", std::string(kLongestBody, 'i')},
                                Request{"rows", ""}, Request{"launch", ""}}) {
        const Reading read = decode(encode(sent));
        ASSERT_EQ(read.state, State::Complete);
        EXPECT_EQ(read.request.verb, sent.verb);
        EXPECT_EQ(read.request.body, sent.body);
    }
}

TEST(InstanceChannel, APartialRequestWaitsForTheRest) {
    const std::string whole = encode(Request{"add", "http://b.example/long/path"});
    for (std::size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_EQ(decode(whole.substr(0, cut)).state, State::Incomplete) << cut;
    EXPECT_EQ(decode(whole).state, State::Complete);
}

TEST(InstanceChannel, WhatIsNotUnderstoodIsBad) {
    for (const std::string& received : {
             std::string("brevant 2 forward 0\n"),   // another version
             std::string("brevant 1 Add 0\n"),       // not a word
             std::string("brevant 1 add2 0\n"),      //
             std::string("brevant 1  0\n"),          // no verb
             std::string("brevant 1 add -1\n"),      // a bad length
             std::string("brevant 1 add 1x\nab"),    //
             std::string("brevant 1 add \n"),        //
             std::string("brevant 1 add 2\nabc"),    // more than it said
             std::string("come forward\n"),          // the old way of asking
             std::string("GET / HTTP/1.0\r\n\r\n"),  // not ours at all
             std::string(kLongestHeader + 1, 'b'),   // a header without end
             "brevant 1 import " + std::to_string(kLongestBody + 1) + "\n",  // over the limit
             std::string("brevant 1 import\n"),                              // no length
         }) {
        EXPECT_EQ(decode(received).state, State::Bad) << received.substr(0, 40);
    }
}

TEST(InstanceChannel, AnswersAreReadBackAsSent) {
    EXPECT_EQ(encode(Reply{}), "brevant 1 error\n");
    for (const std::string word : {"forward", "added", "full", "notext", "error"}) {
        const std::string sent = encode(Reply{word, std::nullopt});
        EXPECT_EQ(sent, "brevant 1 " + word + "\n");
        const std::optional<Reply> read = decodeAnswer(sent);
        ASSERT_TRUE(read.has_value()) << word;
        EXPECT_EQ(read->word, word);
        EXPECT_FALSE(read->body.has_value());
        EXPECT_EQ(decodeAnswer(sent.substr(0, sent.size() - 1)), std::nullopt);
    }
    EXPECT_EQ(decodeAnswer("brevant 1 Maybe\n"), std::nullopt);
    EXPECT_EQ(decodeAnswer("coming\n"), std::nullopt);
}

// An import's counts and the rows come back with the answer, however long, and only
// whole: a cut answer waits for the rest.
TEST(InstanceChannel, AnswersCarryTheirBodies) {
    EXPECT_EQ(encode(Reply{"imported", "57 2"}), "brevant 1 imported 4\n57 2");
    EXPECT_EQ(encode(Reply{"rows", ""}), "brevant 1 rows 0\n");
    for (const Reply& sent : {Reply{"imported", "57 2 14 3 60"}, Reply{"rows", ""},
                              Reply{"rows", "|a.test/\n/b.test/x\n"},
                              Reply{"rows", std::string(3 * 1024 * 1024, 'r')}}) {
        const std::string encoded = encode(sent);
        const ReplyReading read = decodeReply(encoded);
        ASSERT_EQ(read.state, State::Complete);
        EXPECT_EQ(read.reply.word, sent.word);
        EXPECT_EQ(read.reply.body, sent.body);
        if (!sent.body->empty()) {
            EXPECT_EQ(decodeReply(encoded.substr(0, encoded.size() - 1)).state, State::Incomplete);
        }
    }
    for (const std::string& received : {
             std::string("brevant 1 rows 1\nab"),  // more than it said
             std::string("brevant 1 rows x\n"),    // a bad length
             std::string("brevant 1 ROWS 0\n"),    // not a word
             "brevant 1 rows " + std::to_string(kLongestReply + 1) + "\n",
         }) {
        EXPECT_EQ(decodeReply(received).state, State::Bad) << received.substr(0, 40);
    }
}

}  // namespace
}  // namespace platform::channel
