// The GDI objects the windows paint with: colours and brushes from the
// runtime's &H00BBGGRR numbers, fonts from its font descriptions. Each object
// is made once and kept for the run.
#pragma once

#include "platform/gui/win32/windows_api.h"

#include "platform/forms/forms.h"

namespace platform::gui::win32 {

// &H00BBGGRR is a COLORREF already; &H800000nn is the desktop's colour number nn.
COLORREF colourRef(Colour c);
HBRUSH brushOf(Colour c);

// A font without a face name is in the face the windows were designed with; that face
// is drawn by its scalable twin. Its size in pixels is the one its points have at dpi.
HFONT fontOf(const Font& f, int dpi);

// Frees every brush and font made so far.
void freePaintTools();

}  // namespace platform::gui::win32
