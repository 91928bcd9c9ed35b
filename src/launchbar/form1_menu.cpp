// The command menu and the About command.
#include "about/frmAbout.h"
#include "launchbar/Form1.h"
#include "platform/runtime.h"

void Form1::ListBox2_MouseDown(std::int16_t Button, std::int16_t, platform::Single,
                               platform::Single) {
    if (Button == platform::button::Right) PopupMenu(mnuCommands);
}

void Form1::mnuAbout_Click() {
    Hide();
    frmAbout& about = platform::form<frmAbout>();
    about.Show();
    about.Refresh();
}
