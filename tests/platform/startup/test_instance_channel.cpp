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
          Request{Request::Kind::Add, std::string(kLongestText, 'x')}}) {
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

}  // namespace
}  // namespace platform::channel
