// The native widgets that mirror the forms runtime's controls (list, label,
// picture, combo box, button) and turn their input into the controls' events.
#pragma once

#include <QPoint>
#include <QWidget>

#include "platform/forms/forms.h"

namespace platform {

// A new native widget for the control, inside parent; nullptr for a control
// without one (a timer).
QWidget* makeControlWidget(Control& c, QWidget* parent);
inline QWidget* controlWidget(Control& c) {
    return static_cast<QWidget*>(c.peer);
}

// Mirror one part of the control's state into its widget, or all of it.
void applyGeometry(QWidget* w, Control& c);
void applyColours(QWidget* w, Control& c);
void applyFont(QWidget* w, const Font& f);
void applyText(QWidget* w, Control& c);
void applyItems(QWidget* w, Control& c);
void applySelection(QWidget* w, Control& c);
void applyPicture(QWidget* w, Control& c);
void applyAll(QWidget* w, Control& c);

// Where the left button last went down on a control, on the screen: a window
// move started from a later mouse move keeps the window where it was grabbed.
QPoint lastLeftPress();

}  // namespace platform
