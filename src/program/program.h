// The program: the one bookmark list, built once, and the windows made with
// it. The launchbar shows the list and may show the other windows; the mini
// window and About work on the list they are handed, and bring back the
// launchbar as the plain window the program gives them, without knowing its
// class.
#pragma once

#include "bookmarks/bookmark_list.h"
#include "platform/startup/desktop.h"
#include "platform/forms/runtime.h"

class BrevantProgram {
public:
    // Tells the runtime how to make each window that is handed the list.
    void makeWindowsIn(platform::Runtime& runtime);

    // What the desktop runs: the windows made as above, the launchbar shown first;
    // a later start's requests come to the launchbar and the list.
    platform::Program onDesktop();

    bookmarks::BookmarkList list;
};
