// Conversions between the forms runtime's values and Qt's: text, colours, mouse
// buttons and keys, pictures, dropped data, twips and pixels.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/forms/dataobject.h"
#include "platform/forms/forms.h"
#include "platform/forms/picture.h"

class QMimeData;

namespace platform {

// Twips per pixel of the primary screen (15 at 96 dots per inch).
Single twipsPerPixel();
// Pixels from twips and back, at the screen's twips per pixel.
int toPixels(Single twips);
Single toTwips(int pixels);

QString qs(const std::string& s);
std::string ss(const QString& s);

// &H00BBGGRR, or a desktop colour &H800000nn.
QColor toQColor(Colour c);

// Mouse buttons as a sum of button::Left, button::Right and button::Middle.
std::int16_t buttonsOf(Qt::MouseButtons b);
// Shift, Ctrl and Alt as a sum of shift::Shift, shift::Ctrl and shift::Alt.
std::int16_t shiftOf(Qt::KeyboardModifiers m);
// The desktop's virtual key number of a key; 0 for keys without one.
std::int16_t keyCodeOf(int qtKey);

QPixmap pixmapOf(const Picture* p);

// Everything a drop offers, copied at the drop, so that the handler can run
// after the desktop's drag has finished.
std::shared_ptr<DroppedData> snapshot(const QMimeData* mime);

// Runs a control event after the native event has been handled, so that a
// modal box opened by a handler never blocks the desktop's drag and drop.
void later(std::function<void()> fn);

}  // namespace platform
