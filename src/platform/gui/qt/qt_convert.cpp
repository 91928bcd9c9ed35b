#include "platform/gui/qt/qt_convert.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <vector>

namespace platform {

Single twipsPerPixel() {
    QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    return static_cast<Single>(1440.0 / (dpi > 0 ? dpi : 96.0));
}

QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
std::string ss(const QString& s) {
    return s.toUtf8().toStdString();
}

QColor toQColor(Colour c) {
    const auto u = static_cast<std::uint32_t>(c);
    if ((u & 0xFF000000u) == 0x80000000u) {
        const QPalette p = QApplication::palette();
        switch (u & 0xFF) {
            case 0x05: return p.color(QPalette::Base);        // window background
            case 0x08: return p.color(QPalette::WindowText);  // window text
            case 0x0D: return p.color(QPalette::Highlight);
            case 0x12: return p.color(QPalette::ButtonText);
            default: return p.color(QPalette::Window);  // button face and the rest
        }
    }
    return QColor(static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF),
                  static_cast<int>((u >> 16) & 0xFF));
}

std::int16_t buttonsOf(Qt::MouseButtons b) {
    std::int16_t sum = 0;
    if (b & Qt::LeftButton) sum += button::Left;
    if (b & Qt::RightButton) sum += button::Right;
    if (b & Qt::MiddleButton) sum += button::Middle;
    return sum;
}

std::int16_t shiftOf(Qt::KeyboardModifiers m) {
    std::int16_t s = 0;
    if (m & Qt::ShiftModifier) s += 1;
    if (m & Qt::ControlModifier) s += 2;
    if (m & Qt::AltModifier) s += 4;
    return s;
}

std::int16_t keyCodeOf(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<std::int16_t>(qtKey);  // the same numbers
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<std::int16_t>(key::F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
        case Qt::Key_Backspace: return key::Back;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return key::Tab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return key::Return;
        case Qt::Key_Escape: return key::Escape;
        case Qt::Key_Space: return key::Space;
        case Qt::Key_PageUp: return key::PageUp;
        case Qt::Key_PageDown: return key::PageDown;
        case Qt::Key_End: return key::End;
        case Qt::Key_Home: return key::Home;
        case Qt::Key_Left: return key::Left;
        case Qt::Key_Up: return key::Up;
        case Qt::Key_Right: return key::Right;
        case Qt::Key_Down: return key::Down;
        case Qt::Key_Insert: return key::Insert;
        case Qt::Key_Delete: return key::Delete;
        case Qt::Key_Menu: return key::Apps;
        default: return 0;
    }
}

QPixmap pixmapOf(const Picture* p) {
    if (p == nullptr || p->xpm().empty()) return {};
    std::vector<const char*> lines;
    for (const auto& l : p->xpm()) lines.push_back(l.c_str());
    return QPixmap(lines.data());
}

std::shared_ptr<DroppedData> snapshot(const QMimeData* mime) {
    auto data = std::make_shared<DroppedData>();
    if (mime == nullptr) return data;
    for (const QString& format : mime->formats()) {
        const QByteArray bytes = mime->data(format);
        data->add(ss(format),
                  std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    return data;
}

void later(std::function<void()> fn) {
    QTimer::singleShot(0, qApp, std::move(fn));
}

int toPixels(Single twips) {
    return static_cast<int>(std::lround(twips / twipsPerPixel()));
}
Single toTwips(int pixels) {
    return static_cast<Single>(pixels) * twipsPerPixel();
}

}  // namespace platform
