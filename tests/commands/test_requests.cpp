// How the running Brevant answers a later start's request: the command whose verb it
// carries answers it, on the wire's words; a verb no command has, or a body that is
// not as its command declares (over its longest, or one where it takes none), is
// answered "error" and changes nothing; a start takes only the answers its command
// declares.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/commands.h"

namespace {

using platform::channel::Reply;
using platform::channel::Request;

TEST(Requests, EachCommandsVerbIsOnTheWire) {
    EXPECT_EQ(commands::add.request.verb, "add");
    EXPECT_EQ(commands::importFile.request.verb, "import");
    EXPECT_EQ(commands::exportFile.request.verb, "rows");
    for (const platform::Command* command : commands::all()) {
        EXPECT_LE(command->request.longest, platform::channel::kLongestBody);
        EXPECT_NE(command->request.verb, platform::channel::kComeForward);
    }
}

TEST(Requests, TheCommandOfTheVerbAnswers) {
    std::vector<std::string> rows{"|a.example/"};
    Reply reply = commands::answer(Request{"add", "http://b.example/"}, rows);
    EXPECT_EQ(reply.word, "added");
    EXPECT_EQ(reply.body, std::nullopt);
    EXPECT_EQ(rows.size(), 2u);

    EXPECT_EQ(commands::answer(Request{"add", ""}, rows).word, "notext");

    reply = commands::answer(Request{"import", "http://c.example/\nhttp://d.example/\n"}, rows);
    EXPECT_EQ(reply.word, "imported");
    EXPECT_TRUE(reply.body.has_value());
    EXPECT_EQ(rows.size(), 4u);

    reply = commands::answer(Request{"rows", ""}, rows);
    EXPECT_EQ(reply.word, "rows");
    ASSERT_TRUE(reply.body.has_value());
    EXPECT_NE(reply.body->find("c.example"), std::string::npos);

    std::vector<std::string> full(60, "|x.example/");
    EXPECT_EQ(commands::answer(Request{"add", "http://e.example/"}, full).word, "full");
}

TEST(Requests, WhatNoCommandTakesIsAnError) {
    for (const Request& request : {
             Request{"launch", ""},                                      // an unknown verb
             Request{"forward", ""},                                     // the channel's own
             Request{"rows", "ab"},                                      // rows takes nothing
             Request{"add", std::string(1024 * 1024 + 1, 'a')},          // over add's longest
             Request{"import", std::string(16 * 1024 * 1024 + 1, 'i')},  // over import's
         }) {
        std::vector<std::string> rows{"|a.example/"};
        const Reply reply = commands::answer(request, rows);
        EXPECT_EQ(reply.word, "error") << request.verb;
        EXPECT_EQ(reply.body, std::nullopt) << request.verb;
        EXPECT_EQ(rows, std::vector<std::string>{"|a.example/"}) << request.verb;
    }
}

TEST(Requests, AStartTakesOnlyTheAnswersItsCommandDeclares) {
    EXPECT_TRUE(commands::understood(commands::add, Reply{"added", std::nullopt}));
    EXPECT_FALSE(commands::understood(commands::add, Reply{"added", "abc"}));
    EXPECT_FALSE(commands::understood(commands::add, Reply{}));
    EXPECT_TRUE(commands::understood(commands::importFile, Reply{"imported", "1 0 0 0 60"}));
    EXPECT_FALSE(commands::understood(commands::importFile, Reply{"imported", std::nullopt}));
    EXPECT_FALSE(commands::understood(commands::exportFile, Reply{"error", ""}));
}

}  // namespace
