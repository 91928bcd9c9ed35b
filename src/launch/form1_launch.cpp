// The launchbar's launch commands: double-click, "Launch Selected",
// "Open URL" and "Help".
#include "bookmarks/bookmark_entry.h"
#include "launch/mShellExecute.h"
#include "launchbar/Form1.h"
#include "platform/services.h"

namespace {
void launch(const std::string& target) {
    mShellExecute::Procedure_ShellOpen(target, platform::SW_SHOWDEFAULT, "", "", "open", 0);
}
}  // namespace

void Form1::ListBox2_DblClick() {
    SelectedIndex = static_cast<std::int16_t>(ListBox2.ListIndex());
    SelectedURL = bookmarks::expandEntry(ListBox2.List(SelectedIndex));
    launch(SelectedURL);
}

void Form1::mnuLaunch_Click() {
    if (ListBox2.ListIndex() == -1) return;
    ListBox2_DblClick();
}

void Form1::mnuOpenURL_Click() {
    TypedURL =
        platform::InputBox("Enter the URL of the site you would like to view", "Open URL", "");
    if (TypedURL.empty()) return;
    launch(TypedURL);
}

void Form1::mnuHelp_Click() {
    // On this desktop the folder separator is "/"; it is always added.
    launch(platform::App::Path() + "/" + "BrevantHelp.chm");
}
