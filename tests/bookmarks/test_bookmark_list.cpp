// The one bookmark list the windows share: every way in (a drop on the list, a
// paste, a drop on the mini window's bolt, a text from a later start) reaches
// the same rows under the same capacity, and what goes in compact form comes
// back from the store as the addresses that were added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookmarks/bookmark_entry.h"
#include "bookmarks/launchbar_run.h"
#include "miniwindow/mini_window.h"
#include "platform/forms/dataobject.h"
#include "platform/forms/services.h"

namespace {

using bookmark_tests::kCapacityMessage;
using bookmark_tests::LaunchbarRun;
using bookmark_tests::storedRows;
using bookmarks::Taken;

TEST(BookmarkList, EveryWayInFillsOneListUpToOneCapacity) {
    LaunchbarRun run(storedRows(57));
    const platform::Program desktop = run.program.brevant.onDesktop();
    run.bar->hideLabel.Click();  // the launchbar hidden, the mini window in its place
    MiniWindow& mini = platform::form<MiniWindow>();

    std::string answered;
    run.program.fire([&] {
        answered = desktop.answer({"add", "http://www.later-start.org"}).word;
    });
    EXPECT_EQ(answered, "added");
    auto bolt = platform::DroppedData::text("http://bolt.org\r\n");
    mini.bolt.OLEDragDrop(bolt);
    run.desktop().clipboard = "paste.org";
    run.command(&LaunchbarWindow::pasteFromClipboard);
    ASSERT_EQ(run.rows().size(), 60u);
    EXPECT_EQ(std::vector<std::string>(run.rows().end() - 3, run.rows().end()),
              (std::vector<std::string>{"|later-start.org", "/bolt.org", "paste.org"}));
    EXPECT_TRUE(run.desktop().messages.empty());

    // Full: each way is refused; the windows say so at once, a later start's text
    // is told on its own terminal, with no box.
    run.program.fire([&] { answered = desktop.answer({"add", "http://one-too-many.org"}).word; });
    EXPECT_EQ(answered, "full");
    EXPECT_TRUE(run.desktop().messages.empty());
    mini.bolt.OLEDragDrop(bolt);
    auto onList = platform::DroppedData::text("http://list.org");
    run.bar->list.OLEDragDrop(onList);
    EXPECT_EQ(run.desktop().messages, std::vector<std::string>(2, kCapacityMessage));
    EXPECT_EQ(run.rows().size(), 60u);
}

TEST(BookmarkList, AddedTextsComeBackAfterARestartAsTheAddressesAdded) {
    const std::vector<std::string> texts = {
        "http://www.example.com/a?b=c",         // "|" form
        "http://example.org/",                  // "/" form
        "  http://www.padded.net  ",            // blanks around go
        "https://secure.example/x",             // another scheme stays
        "http://first.org/\r\nhttp://second/",  // two lines run together
        "file:///home/user/notes.txt",          // a document
        "http://www.ünïcode.example/ß",         // UTF-8 throughout
    };
    const std::vector<std::string> addresses = {
        "http://www.example.com/a?b=c",    "http://example.org/",
        "http://www.padded.net",           "https://secure.example/x",
        "http://first.org/http://second/", "file:///home/user/notes.txt",
        "http://www.ünïcode.example/ß",
    };
    LaunchbarRun run;
    for (const auto& text : texts) run.program.fire([&] { run.bar->bookmarkList.add(text); });
    run.command(&LaunchbarWindow::saveList);

    LaunchbarWindow& again = run.restart();
    std::vector<std::string> expanded;
    for (const auto& row : again.list.rows()) expanded.push_back(bookmarks::expandEntry(row));
    EXPECT_EQ(expanded, addresses);
    EXPECT_EQ(run.program.stored(std::to_string(texts.size())), "") << "the slot past the rows";
}

}  // namespace
