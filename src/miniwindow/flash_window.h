// The flash: a small square in the middle of the screen whose bolt changes
// colour every 40 ms, closing itself after one second.
#pragma once

#include <array>

#include "platform/forms/forms.h"

class FlashWindow : public platform::Form {
public:
    FlashWindow();

    platform::PictureBox bolt;
    platform::Timer colourTimer;
    platform::Timer closeTimer;

    // colours 1 to 8 (index 0 unused), and the index drawn at the last tick.
    std::array<platform::Colour, 9> colours{};
    platform::Single currentIndex = 0;

    void onLoad() override;
    void onColourTimer();
    void onCloseTimer();

protected:
    void design() override;
};
