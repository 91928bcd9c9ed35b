#include "platform/gui/qt/controls.h"

#include "platform/gui/qt/form_widget.h"

namespace platform {

namespace {
QPoint g_lastLeftPress;
}  // namespace

QPoint lastLeftPress() {
    return g_lastLeftPress;
}

void pressedLeftAt(QPoint onScreen) {
    g_lastLeftPress = onScreen;
}

void ControlPeer::applyGeometry() {
    const auto& s = control_.state();
    const int f = formWidget(control_.owner())->frame();
    widget()->setGeometry(f + toPixels(s.left), f + toPixels(s.top), toPixels(s.width),
                          toPixels(s.height));
}

void ControlPeer::applyColours() {
    const auto& s = control_.state();
    QWidget* w = widget();
    QPalette p = w->palette();
    p.setColor(QPalette::Window, toQColor(s.backColor));
    p.setColor(QPalette::Base, toQColor(s.backColor));
    p.setColor(QPalette::WindowText, toQColor(s.foreColor));
    p.setColor(QPalette::Text, toQColor(s.foreColor));
    w->setPalette(p);
}

void ControlPeer::applyFont() {
    const Font& f = control_.state().font;
    QFont font = QApplication::font();
    // The classic dialog face is not on this desktop; the default face stands in.
    font.setPointSizeF(f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    widget()->setFont(font);
}

void ControlPeer::applyOwn(Change) {}

void ControlPeer::apply(Change what) {
    const auto& s = control_.state();
    QWidget* w = widget();
    switch (what) {
        case Change::Geometry: applyGeometry(); break;
        case Change::Visible: w->setVisible(s.visible); break;
        case Change::Enabled: w->setEnabled(s.enabled); break;
        case Change::Colours: applyColours(); break;
        case Change::Font: applyFont(); break;
        case Change::ToolTip: w->setToolTip(qs(s.toolTip)); break;
        case Change::AccessibleName: w->setAccessibleName(qs(s.accessibleName)); break;
        default: applyOwn(what); break;
    }
}

void ControlPeer::applyAll() {
    const auto& s = control_.state();
    QWidget* w = widget();
    applyGeometry();
    applyColours();
    applyFont();
    for (Change what : {Change::Text, Change::Items, Change::Picture}) applyOwn(what);
    w->setToolTip(qs(s.toolTip));
    w->setAccessibleName(qs(s.accessibleName));
    w->setEnabled(s.enabled);
    w->setVisible(s.visible);
    fitAfterAll();
}

ControlPeer* makePeer(Control& control, QWidget* parent) {
    switch (control.kind()) {
        case ControlKind::ListBox: return makeListBoxPeer(static_cast<ListBox&>(control), parent);
        case ControlKind::Label: return makeLabelPeer(static_cast<Label&>(control), parent);
        case ControlKind::PictureBox:
            return makePictureBoxPeer(static_cast<PictureBox&>(control), parent);
        case ControlKind::ComboBox:
            return makeComboBoxPeer(static_cast<ComboBox&>(control), parent);
        case ControlKind::Button:
            return makeButtonPeer(static_cast<CommandButton&>(control), parent);
        case ControlKind::Timer: return nullptr;
    }
    return nullptr;
}

}  // namespace platform
