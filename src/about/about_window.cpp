#include "about/about_window.h"

#include <string>

#include "pictures/bolt.h"
#include "pictures/wedge.h"
#include "platform/forms/conversions.h"
#include "platform/forms/runtime.h"
#include "platform/forms/services.h"

namespace {

// Stored text of each colour choice, by row of the colour list.
constexpr std::array<const char*, 7> kColourChoices = {
    "16777215", "65280", "65535", "16711680", "16711935", "16776960", "15400959"};
constexpr std::array<const char*, 5> kFontChoices = {"8", "10", "12", "14", "18"};

constexpr const char* kDescription =
    "Brevant was designed to be more reliable than memory but more convenient than bookmarks. "
    "To use, just drag any URL onto the lightning bolt, or into the main window; when you want to "
    "go to a site you've Brevanted, just double-click the address. Note that Brevant will only "
    "work with your default browser.";
constexpr const char* kDisclaimer =
    "Warning: Brevant should be pretty harmless, but I cannot unreservedly guarantee its fitness. "
    "Use at your own risk.";
constexpr const char* kNotice = "Your bookmarks stay on this computer.";

}  // namespace

AboutWindow::AboutWindow(bookmarks::BookmarkList& bookmarks,
                         std::function<platform::Form&()> launchbar)
    : Form("frmAbout"),
      versionLabel(*this, "lblVersion"),
      nameStart(*this, "Label2"),
      bolt(*this, "Picture1"),
      nameEnd(*this, "Label3"),
      descriptionLabel(*this, "Label4"),
      fontChoice(*this, "Combo2"),
      colourChoice(*this, "Combo1"),
      setFontButton(*this, "Command1"),
      setColourButton(*this, "cmdOK"),
      disclaimerLabel(*this, "lblDisclaimer"),
      noticeLabel(*this, "Label1"),
      versionTimer(*this, "Timer1"),
      bookmarks_(bookmarks),
      launchbar_(std::move(launchbar)) {
    versionTimer.onTimer = [this] { onVersionTimer(); };
    setColourButton.onClick = [this] { setColour(); };
    setFontButton.onClick = [this] { setFont(); };
}

void AboutWindow::design() {
    using platform::Alignment;
    setBorderStyle(platform::BorderStyle::FixedDialog);
    setShowInTaskbar(false);
    setStartPosition(platform::StartPosition::CentreScreen);
    setIcon(&pictures::wedge());
    setBackColor(static_cast<platform::Colour>(0x8000000F));  // the desktop's window face
    setDesignClientSize(4995, 4035);

    (void)versionLabel.Move(240, 120, 645, 255);
    (void)versionLabel.setBackColor(0x00FFFFFF);
    versionLabel.setBorderSingle(true);
    versionLabel.setAlignment(Alignment::Centre);
    versionLabel.setFont({"MS Sans Serif", 8.25f, true, false});

    (void)nameStart.Move(1470, 60, 1215, 495);
    nameStart.setCaption("Bre");
    nameStart.setAlignment(Alignment::Right);
    nameStart.setFont({"MS Sans Serif", 24, false, true});
    (void)nameStart.setForeColor(0x000000FF);
    (void)nameStart.setBackColor(0x00800000);

    (void)bolt.Move(2670, 60, 465, 495);
    bolt.setPicture(&pictures::bolt());
    (void)bolt.setBackColor(0x00800000);

    (void)nameEnd.Move(3120, 60, 1425, 495);
    nameEnd.setCaption("vant");
    nameEnd.setAlignment(Alignment::Left);
    nameEnd.setFont({"MS Sans Serif", 24, false, false});
    (void)nameEnd.setForeColor(0x000000FF);
    (void)nameEnd.setBackColor(0x00800000);

    (void)descriptionLabel.Move(120, 720, 4815, 1005);
    descriptionLabel.setCaption(kDescription);
    descriptionLabel.setWordWrap(true);
    (void)descriptionLabel.setBackColor(static_cast<platform::Colour>(0x8000000F));

    (void)fontChoice.Move(60, 2220, 780, 315);
    for (const char* size : kFontChoices) fontChoice.AddItem(size);
    fontChoice.setText("Font");
    fontChoice.setTabIndex(2);

    (void)colourChoice.Move(990, 2220, 780, 315);
    for (const char* name : {"White", "Green", "Yellow", "Blue", "Magenta", "Cyan", "Yellow #2"})
        colourChoice.AddItem(name);
    colourChoice.setText("Colour");
    colourChoice.setTabIndex(1);

    (void)setFontButton.Move(60, 2580, 930, 285);
    setFontButton.setCaption("Set Font");
    setFontButton.setTabIndex(3);

    (void)setColourButton.Move(960, 2580, 930, 284);
    setColourButton.setCaption("Set Colour");
    setColourButton.setTabIndex(0);
    setFocusControl(&setColourButton);

    (void)disclaimerLabel.Move(90, 3030, 3870, 645);
    disclaimerLabel.setCaption(kDisclaimer);
    disclaimerLabel.setWordWrap(true);
    (void)disclaimerLabel.setForeColor(0x00000000);
    (void)disclaimerLabel.setBackColor(static_cast<platform::Colour>(0x8000000F));

    (void)noticeLabel.Move(60, 3720, 4845, 285);
    noticeLabel.setCaption(kNotice);
    (void)noticeLabel.setBackColor(0x00FFFFFF);
    noticeLabel.setBorderSingle(true);
    noticeLabel.setAlignment(Alignment::Centre);
    (void)noticeLabel.setForeColor(0x00FF0000);

    versionTimer.setInterval(1000);
    versionTimer.setTimerEnabled(true);
}

std::string AboutWindow::versionText(int major, int minor, int revision) {
    std::string text = "v";
    text += std::to_string(major);
    text += '.';
    text += std::to_string(minor);
    text += std::to_string(revision);
    return text;
}

void AboutWindow::onLoad() {
    setCaption("About " + platform::App::Title());
    versionLabel.setCaption(
        versionText(platform::App::Major(), platform::App::Minor(), platform::App::Revision()));
    versionColours = {0,          0x00FF0000, 0x00FF0000, 0x00FF00FF, 0x000000FF,
                      0x000000FF, 0x00FF00FF, 0x00000000, 0x00000000};
}

void AboutWindow::onVersionTimer() {
    const int i = platform::RandomIndex(platform::Rnd(), 8);
    (void)versionLabel.setForeColor(versionColours[i]);
}

void AboutWindow::setColour() {
    const int row = colourChoice.ListIndex();
    if (row >= 0 && row < static_cast<int>(kColourChoices.size()))
        bookmarks_.chooseBackColour(kColourChoices[row]);
    versionTimer.setTimerEnabled(false);
    Unload();
}

void AboutWindow::setFont() {
    const int row = fontChoice.ListIndex();
    if (row >= 0 && row < static_cast<int>(kFontChoices.size()))
        bookmarks_.chooseFontSize(kFontChoices[row]);
    versionTimer.setTimerEnabled(false);
    Unload();
}

void AboutWindow::onUnload() {
    versionTimer.setTimerEnabled(false);
    launchbar_().Show();
}
