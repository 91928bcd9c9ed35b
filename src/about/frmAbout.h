// The About window: name, version and description, and the list's font size
// and background colour.
#pragma once

#include <array>

#include "platform/forms.h"

class frmAbout : public platform::Form {
public:
    frmAbout();

    platform::Label lblVersion;
    platform::Label Label2;
    platform::PictureBox Picture1;
    platform::Label Label3;
    platform::Label Label4;
    platform::ComboBox Combo2;
    platform::ComboBox Combo1;
    platform::CommandButton Command1;
    platform::CommandButton cmdOK;
    platform::Label lblDisclaimer;
    platform::Label Label1;
    platform::Timer Timer1;

    // Version label colours 1 to 8 (index 0 unused); filled at load.
    std::array<platform::Colour, 9> VersionColours{};

    void Form_Load() override;
    void Form_Unload() override;
    void Timer1_Timer();
    void cmdOK_Click();
    void Command1_Click();

    // "v" + major + "." + minor + revision, without a separator before the revision.
    static std::string versionText(int major, int minor, int revision);

protected:
    void design() override;
};
