#include "miniwindow/flash_window.h"

#include "pictures/bolt.h"
#include "platform/forms/services.h"

FlashWindow::FlashWindow()
    : Form("Form4"),
      bolt(*this, "Picture1"),
      colourTimer(*this, "Timer1"),
      closeTimer(*this, "Timer2") {
    colourTimer.onTimer = [this] { onColourTimer(); };
    closeTimer.onTimer = [this] { onCloseTimer(); };
}

void FlashWindow::design() {
    setBorderStyle(platform::BorderStyle::None);
    setCaption("");
    setShowInTaskbar(false);
    setBackColor(0x00000000);
    setStartPosition(platform::StartPosition::CentreScreen);
    setDesignClientSize(630, 630);

    (void)bolt.Move(45, 45, 540, 540);
    bolt.setPicture(&pictures::bolt());
    bolt.setBorderSingle(true);
    (void)bolt.setBackColor(static_cast<platform::Colour>(0x8000000F));  // button face

    colourTimer.setInterval(40);
    colourTimer.setTimerEnabled(true);
    closeTimer.setInterval(1000);
    closeTimer.setTimerEnabled(false);
    colours.fill(0);
    currentIndex = 0;
}

void FlashWindow::onLoad() {
    colours = {0,          0x00FF0000, 0x0000FF00, 0x00FFFF00, 0x0000FFFF,
               0x000000FF, 0x00FF00FF, 0x00000000, 0x00FFFFFF};
    closeTimer.setTimerEnabled(true);
}

void FlashWindow::onColourTimer() {
    currentIndex = static_cast<platform::Single>(platform::RandomIndex(platform::Rnd(), 8));
    (void)bolt.setBackColor(colours[static_cast<int>(currentIndex)]);
}

void FlashWindow::onCloseTimer() {
    colourTimer.setTimerEnabled(false);
    closeTimer.setTimerEnabled(false);
    Unload();
}
