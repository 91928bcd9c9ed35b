// The command menu, its keys, and the About command.
#include "about/frmAbout.h"
#include "launchbar/Form1.h"
#include "platform/runtime.h"

void Form1::ListBox2_MouseDown(std::int16_t Button, std::int16_t, platform::Single,
                               platform::Single) {
    if (Button == platform::button::Right) PopupMenu(mnuCommands);
}

// The keyboard's way to the commands: the context-menu key or Shift+F10 opens the
// menu at the selected row, and Return launches the selected row as a double-click does.
void Form1::ListBox2_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) {
    if (KeyCode == platform::key::Apps ||
        (KeyCode == platform::key::F10 && Shift == platform::shift::Shift)) {
        KeyCode = 0;
        PopupMenu(mnuCommands, &ListBox2);
    } else if (KeyCode == platform::key::Return && Shift == 0) {
        KeyCode = 0;
        if (ListBox2.ListIndex() != -1) ListBox2_DblClick();
    }
}

void Form1::mnuAbout_Click() {
    Hide();
    frmAbout& about = platform::form<frmAbout>();
    about.Show();
    about.Refresh();
}
