#include "about/frmAbout.h"

#include <cmath>
#include <string>

#include "about/wedge_picture.h"
#include "launchbar/Form1.h"
#include "launchbar/bolt_picture.h"
#include "platform/conversions.h"
#include "platform/runtime.h"
#include "platform/services.h"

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

frmAbout::frmAbout()
    : Form("frmAbout"),
      lblVersion(*this, "lblVersion"),
      Label2(*this, "Label2"),
      Picture1(*this, "Picture1"),
      Label3(*this, "Label3"),
      Label4(*this, "Label4"),
      Combo2(*this, "Combo2"),
      Combo1(*this, "Combo1"),
      Command1(*this, "Command1"),
      cmdOK(*this, "cmdOK"),
      lblDisclaimer(*this, "lblDisclaimer"),
      Label1(*this, "Label1"),
      Timer1(*this, "Timer1") {
    Timer1.onTimer = [this] { Timer1_Timer(); };
    cmdOK.onClick = [this] { cmdOK_Click(); };
    Command1.onClick = [this] { Command1_Click(); };
}

void frmAbout::design() {
    using platform::Alignment;
    setBorderStyle(platform::BorderStyle::FixedDialog);
    setShowInTaskbar(false);
    setStartPosition(platform::StartPosition::CentreScreen);
    setIcon(&about::wedgePicture());
    setBackColor(static_cast<platform::Colour>(0x8000000F));  // the desktop's window face
    setDesignClientSize(4995, 4035);

    (void)lblVersion.Move(240, 120, 645, 255);
    (void)lblVersion.setBackColor(0x00FFFFFF);
    lblVersion.setBorderSingle(true);
    lblVersion.setAlignment(Alignment::Centre);
    lblVersion.setFont({"MS Sans Serif", 8.25f, true, false});

    (void)Label2.Move(1470, 60, 1215, 495);
    Label2.setCaption("Bre");
    Label2.setAlignment(Alignment::Right);
    Label2.setFont({"MS Sans Serif", 24, false, true});
    (void)Label2.setForeColor(0x000000FF);
    (void)Label2.setBackColor(0x00800000);

    (void)Picture1.Move(2670, 60, 465, 495);
    Picture1.setPicture(&launchbar::boltPicture());
    (void)Picture1.setBackColor(0x00800000);

    (void)Label3.Move(3120, 60, 1425, 495);
    Label3.setCaption("vant");
    Label3.setAlignment(Alignment::Left);
    Label3.setFont({"MS Sans Serif", 24, false, false});
    (void)Label3.setForeColor(0x000000FF);
    (void)Label3.setBackColor(0x00800000);

    (void)Label4.Move(120, 720, 4815, 1005);
    Label4.setCaption(kDescription);
    Label4.setWordWrap(true);
    (void)Label4.setBackColor(static_cast<platform::Colour>(0x8000000F));

    (void)Combo2.Move(60, 2220, 780, 315);
    for (const char* size : kFontChoices) Combo2.AddItem(size);
    Combo2.setText("Font");
    Combo2.setTabIndex(2);

    (void)Combo1.Move(990, 2220, 780, 315);
    for (const char* name : {"White", "Green", "Yellow", "Blue", "Magenta", "Cyan", "Yellow #2"})
        Combo1.AddItem(name);
    Combo1.setText("Colour");
    Combo1.setTabIndex(1);

    (void)Command1.Move(60, 2580, 930, 285);
    Command1.setCaption("Set Font");
    Command1.setTabIndex(3);

    (void)cmdOK.Move(960, 2580, 930, 284);
    cmdOK.setCaption("Set Colour");
    cmdOK.setTabIndex(0);
    setFocusControl(&cmdOK);

    (void)lblDisclaimer.Move(90, 3030, 3870, 645);
    lblDisclaimer.setCaption(kDisclaimer);
    lblDisclaimer.setWordWrap(true);
    (void)lblDisclaimer.setForeColor(0x00000000);
    (void)lblDisclaimer.setBackColor(static_cast<platform::Colour>(0x8000000F));

    (void)Label1.Move(60, 3720, 4845, 285);
    Label1.setCaption(kNotice);
    (void)Label1.setBackColor(0x00FFFFFF);
    Label1.setBorderSingle(true);
    Label1.setAlignment(Alignment::Centre);
    (void)Label1.setForeColor(0x00FF0000);

    Timer1.setInterval(1000);
    Timer1.setTimerEnabled(true);
}

std::string frmAbout::versionText(int major, int minor, int revision) {
    std::string text = "v";
    text += std::to_string(major);
    text += '.';
    text += std::to_string(minor);
    text += std::to_string(revision);
    return text;
}

void frmAbout::Form_Load() {
    setCaption("About " + platform::App::Title());
    lblVersion.setCaption(
        versionText(platform::App::Major(), platform::App::Minor(), platform::App::Revision()));
    VersionColours = {0,          0x00FF0000, 0x00FF0000, 0x00FF00FF, 0x000000FF,
                      0x000000FF, 0x00FF00FF, 0x00000000, 0x00000000};
}

void frmAbout::Timer1_Timer() {
    const double r = platform::Rnd();
    const int i = static_cast<int>(std::floor(r * 8 + 1));
    (void)lblVersion.setForeColor(VersionColours[i]);
}

void frmAbout::cmdOK_Click() {
    const int row = Combo1.ListIndex();
    if (row >= 0 && row < static_cast<int>(kColourChoices.size())) {
        const std::string stored = kColourChoices[row];
        if (auto colour = platform::CLng(stored))
            (void)platform::form<Form1>().ListBox2.setBackColor(colour.value());
        platform::SaveSetting("Brevant", "Settings", "BGCol", stored);
    }
    Timer1.setTimerEnabled(false);
    Unload();
}

void frmAbout::Command1_Click() {
    const int row = Combo2.ListIndex();
    if (row >= 0 && row < static_cast<int>(kFontChoices.size())) {
        const std::string stored = kFontChoices[row];
        if (auto size = platform::CSng(stored))
            (void)platform::form<Form1>().ListBox2.setFontSize(size.value());
        platform::SaveSetting("Brevant", "Settings", "Font", stored);
    }
    Timer1.setTimerEnabled(false);
    Unload();
}

void frmAbout::Form_Unload() {
    Timer1.setTimerEnabled(false);
    platform::form<Form1>().Show();
}
