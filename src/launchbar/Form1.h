// The launchbar: a narrow, borderless, always-on-top window holding the
// bookmark list, the "Hide" and "Move " labels, the notification icon and
// the command menu. It lives for the whole run.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dataobject.h"
#include "platform/forms.h"
#include "platform/winapi.h"

class Form1 : public platform::Form {
public:
    Form1();

    // Controls, in creation order.
    platform::PictureBox Picture2;
    platform::ListBox ListBox2;
    platform::Label Label6;
    platform::Label Label8;
    platform::Menu mnuCommands;

    // Window-level fields of the launch and copy commands.
    std::int16_t SelectedIndex = 0;
    std::string SelectedURL;
    std::string TypedURL;
    std::int16_t CopyIndex = 0;
    std::string CopyText;

    bool docked() const { return Docked; }

    // Start-up and layout.
    void Form_Initialize() override;
    void Form_Load() override;
    void Form_Resize() override;

    // The bookmark list: load, add, save and editing commands.
    void Procedure_Populate();
    void ListBox2_OLEDragDrop(platform::DataObject& Data, std::int32_t& Effect, std::int16_t Button,
                              std::int16_t Shift, platform::Single X, platform::Single Y);
    void mnuAddClip_Click();
    void mnuSaveAll_Click();
    void mnuRemove_Click();
    void mnuClearList_Click();
    void mnuWipeList_Click();
    void mnuCopy_Click();

    // Launching.
    void ListBox2_DblClick();
    void mnuLaunch_Click();
    void mnuOpenURL_Click();
    void mnuHelp_Click();

    // Moving and docking.
    void Label8_MouseDown(std::int16_t Button, std::int16_t Shift, platform::Single X,
                          platform::Single Y);

    // Notification icon, hiding and exit.
    void Label6_Click();
    void mnuHide_Click();
    void Picture2_MouseMove(std::int16_t Button, std::int16_t Shift, platform::Single X,
                            platform::Single Y);
    void mnuExit_Click();
    void Procedure_RemoveIcon();
    // With the notification area gone, a hidden program could not be reached.
    void onTrayHostLost();
    // Another start on the same settings asked for the program.
    void comeForward();

    // Command menu.
    void ListBox2_MouseDown(std::int16_t Button, std::int16_t Shift, platform::Single X,
                            platform::Single Y);
    void ListBox2_KeyDown(std::int16_t& KeyCode, std::int16_t Shift);
    void mnuAbout_Click();

protected:
    void design() override;

private:
    bool Docked = false;
    platform::NOTIFYICONDATA nid{};
};
