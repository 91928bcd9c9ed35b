// The About window: name, version and description, and the list's font size
// and background colour, chosen through the bookmark list. Closing it shows the
// launchbar again, the window the program gives it.
#pragma once

#include <array>
#include <functional>

#include "bookmarks/bookmark_list.h"
#include "platform/forms/forms.h"

class AboutWindow : public platform::Form {
public:
    AboutWindow(bookmarks::BookmarkList& bookmarks, std::function<platform::Form&()> launchbar);

    platform::Label versionLabel;
    platform::Label nameStart;
    platform::PictureBox bolt;
    platform::Label nameEnd;
    platform::Label descriptionLabel;
    platform::ComboBox fontChoice;
    platform::ComboBox colourChoice;
    platform::CommandButton setFontButton;
    platform::CommandButton setColourButton;
    platform::Label disclaimerLabel;
    platform::Label noticeLabel;
    platform::Timer versionTimer;

    // Version label colours 1 to 8 (index 0 unused); filled at load.
    std::array<platform::Colour, 9> versionColours{};

    void onLoad() override;
    void onUnload() override;
    void onVersionTimer();
    void setColour();
    void setFont();

    // "v" + major + "." + minor + revision, without a separator before the revision.
    static std::string versionText(int major, int minor, int revision);

protected:
    void design() override;

private:
    bookmarks::BookmarkList& bookmarks_;
    std::function<platform::Form&()> launchbar_;
};
