// The mini drop window: a tiny black strip with the bolt, standing in for the
// hidden launchbar. Drops on the bolt go to the launchbar's list.
#pragma once

#include "platform/dataobject.h"
#include "platform/forms.h"

class Form2 : public platform::Form {
public:
    Form2();

    platform::PictureBox Picture1;
    platform::Label Label1;

    void Form_Load() override;
    void Label1_MouseMove(std::int16_t Button, std::int16_t Shift, platform::Single X,
                          platform::Single Y);
    void Picture1_DblClick();
    void Picture1_OLEDragDrop(platform::DataObject& Data, std::int32_t& Effect, std::int16_t Button,
                              std::int16_t Shift, platform::Single X, platform::Single Y);

protected:
    void design() override;
};
