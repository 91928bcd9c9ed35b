// The flash: a small square in the middle of the screen whose bolt changes
// colour every 40 ms, closing itself after one second.
#pragma once

#include <array>

#include "platform/forms.h"

// The colour index drawn for a random number r in [0, 1): Int(r * 8 + 1), from 1 to 8.
int flashColourIndex(platform::Single r);

class Form4 : public platform::Form {
public:
    Form4();

    platform::PictureBox Picture1;
    platform::Timer Timer1;
    platform::Timer Timer2;

    // Colours 1 to 8 (index 0 unused), and the index drawn at the last tick.
    std::array<platform::Colour, 9> Colours{};
    platform::Single CurrentIndex = 0;

    void Form_Load() override;
    void Timer1_Timer();
    void Timer2_Timer();

protected:
    void design() override;
};
