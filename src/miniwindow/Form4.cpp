#include "miniwindow/Form4.h"

#include <cmath>

#include "launchbar/bolt_picture.h"
#include "platform/services.h"

Form4::Form4()
    : Form("Form4"), Picture1(*this, "Picture1"), Timer1(*this, "Timer1"), Timer2(*this, "Timer2") {
    Timer1.onTimer = [this] { Timer1_Timer(); };
    Timer2.onTimer = [this] { Timer2_Timer(); };
}

void Form4::design() {
    setBorderStyle(platform::BorderStyle::None);
    setCaption("");
    setShowInTaskbar(false);
    setBackColor(0x00000000);
    setStartPosition(platform::StartPosition::CentreScreen);
    setDesignClientSize(630, 630);

    (void)Picture1.Move(45, 45, 540, 540);
    Picture1.setPicture(&launchbar::boltPicture());
    Picture1.setBorderSingle(true);
    (void)Picture1.setBackColor(static_cast<platform::Colour>(0x8000000F));  // button face

    Timer1.setInterval(40);
    Timer1.setTimerEnabled(true);
    Timer2.setInterval(1000);
    Timer2.setTimerEnabled(false);
    Colours.fill(0);
    CurrentIndex = 0;
}

void Form4::Form_Load() {
    Colours = {0,          0x00FF0000, 0x0000FF00, 0x00FFFF00, 0x0000FFFF,
               0x000000FF, 0x00FF00FF, 0x00000000, 0x00FFFFFF};
    Timer2.setTimerEnabled(true);
}

int flashColourIndex(platform::Single r) {
    // Worked in double precision: in single precision the largest r below 1 would round up to 9.
    return static_cast<int>(std::floor(static_cast<double>(r) * 8.0 + 1.0));
}

void Form4::Timer1_Timer() {
    CurrentIndex = static_cast<platform::Single>(flashColourIndex(platform::Rnd()));
    (void)Picture1.setBackColor(Colours[static_cast<int>(CurrentIndex)]);
}

void Form4::Timer2_Timer() {
    Timer1.setTimerEnabled(false);
    Timer2.setTimerEnabled(false);
    Unload();
}
