// The program's windows as layer surfaces (zwlr_layer_shell_v1) on Wayland
// compositors that offer them (sway and other wlroots compositors), where an
// ordinary Wayland window can neither place itself nor reserve a band.
//
// Qt 6 gives a window a wl_surface without a role when its Wayland shell
// integration names no plugin; this file gives each such surface a layer
// surface's role right after Qt made it, before Qt's first commit. That leans on
// behaviour Qt does not document: it is all here, checked at start-up, and the
// program goes back to XWayland, saying so, when a check fails.
#pragma once

class QRect;
class QWidget;

namespace platform::layer_shell {

// Before the toolkit starts: when the Wayland compositor named by WAYLAND_DISPLAY
// offers layer surfaces, chooses Qt's Wayland platform without a shell and
// returns true. Otherwise changes nothing and returns false.
bool choose();

// Whether choose() chose Qt's Wayland platform.
bool chosen();

// Right after the toolkit started: takes the windows over when choose() did and
// everything this file needs is there; otherwise, after a line on standard error,
// starts the program again through XWayland (and returns only when that failed).
void start(char** argv);

// Whether the program's windows are layer surfaces.
bool active();

// Keeps other windows out of a band at the top of the output (output
// coordinates, pixels; empty: none). False when layer surfaces are not in use.
bool reserveTopBand(QWidget* window, const QRect& band);

}  // namespace platform::layer_shell
