// The mini drop window: a tiny black strip with the bolt, standing in for the
// hidden launchbar. Drops on the bolt go to the launchbar's list.
#pragma once

#include "platform/forms/dataobject.h"
#include "platform/forms/forms.h"

class MiniWindow : public platform::Form {
public:
    MiniWindow();

    platform::PictureBox bolt;
    platform::Label moveBox;

    void onLoad() override;
    void onMoveBoxMouseMove(std::int16_t buttons, std::int16_t shift, platform::Single x,
                            platform::Single y);
    void onBoltDoubleClick();
    void onBoltDrop(platform::DataObject& data, std::int32_t& effect, std::int16_t buttons,
                    std::int16_t shift, platform::Single x, platform::Single y);

protected:
    void design() override;
};
