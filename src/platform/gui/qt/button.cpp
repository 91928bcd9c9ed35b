// The command button: its caption, and a click as the control's Click event.
#include <QPushButton>

#include "platform/gui/qt/controls.h"

namespace platform {

namespace {

class ButtonPeer : public QPushButton, public ControlPeer {
public:
    ButtonPeer(CommandButton& button, QWidget* parent)
        : QPushButton(parent), ControlPeer(button), button_(button) {
        QObject::connect(this, &QPushButton::clicked, [this] { button_.Click(); });
    }

    QWidget* widget() override { return this; }

protected:
    void applyOwn(Change what) override {
        if (what == Change::Text) setText(qs(button_.peekCaption()));
    }

private:
    CommandButton& button_;
};

}  // namespace

ControlPeer* makeButtonPeer(CommandButton& button, QWidget* parent) {
    return new ButtonPeer(button, parent);
}

}  // namespace platform
