// The mini drop window: a tiny black strip with the bolt, standing in for the
// hidden launchbar. Drops on the bolt go to the bookmark list; a double-click
// brings back the window the program says it stands in for.
#pragma once

#include <functional>

#include "bookmarks/bookmark_list.h"
#include "platform/forms/dataobject.h"
#include "platform/forms/forms.h"

class MiniWindow : public platform::Form {
public:
    // launchbar: the window it stands in for, as the program gives it.
    MiniWindow(bookmarks::BookmarkList& bookmarks, std::function<platform::Form&()> launchbar);

    platform::PictureBox bolt;
    platform::Label moveBox;

    void onLoad() override;
    void onMoveBoxMouseMove(std::int16_t buttons, std::int16_t shift, platform::Single x,
                            platform::Single y);
    void onBoltDoubleClick();
    void onBoltDrop(platform::DataObject& data, std::int32_t& effect, std::int16_t buttons,
                    std::int16_t shift, platform::Single x, platform::Single y);

protected:
    void design() override;

private:
    bookmarks::BookmarkList& bookmarks_;
    std::function<platform::Form&()> launchbar_;
};
