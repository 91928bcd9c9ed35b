// A pointer for a Wayland compositor without input devices (a headless sway):
// a zwlr_virtual_pointer_v1 client that plays a list of steps and ends.
//
//   virtual_pointer WIDTHxHEIGHT STEP...
//   virtual_pointer WIDTHxHEIGHT -      steps from standard input, a line at a time
//     move X Y    the pointer to X,Y of the output (WIDTHxHEIGHT, pixels)
//     down | up   the left button; rdown | rup the right one
//     click       left down and up; dclick twice, as a double-click
//     rclick      right down and up
//     pause MS    wait that long (the steps of a drag, like xdotool's sleep)
//
// Every step is a frame of its own, and the compositor has handled it before the
// next. Prints one line saying what it did (with "-", one a line of steps, so a
// caller knows when its steps were played); exits 1 with a reason when the
// compositor offers no virtual pointer. With "-" the pointer stays for the whole
// run: clients see a seat whose pointer comes and goes otherwise, and a press
// right after it came may reach none.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

zwlr_virtual_pointer_manager_v1* g_manager = nullptr;

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g_manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}
void globalRemoved(void*, wl_registry*, uint32_t) {}

uint32_t now() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int usage() {
    std::fprintf(
        stderr,
        "usage: virtual_pointer WIDTHxHEIGHT STEP... | -\n"
        "  steps: move X Y | down | up | rdown | rup | click | dclick | rclick | pause MS\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    unsigned width = 0, height = 0;
    if (std::sscanf(argv[1], "%ux%u", &width, &height) != 2 || width == 0 || height == 0)
        return usage();
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "virtual_pointer: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    const wl_registry_listener listener{global, globalRemoved};
    wl_registry_add_listener(registry, &listener, nullptr);
    wl_display_roundtrip(display);
    if (g_manager == nullptr) {
        std::fprintf(stderr, "virtual_pointer: the compositor offers no virtual pointer\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g_manager, nullptr);

    auto button = [&](uint32_t code, bool pressed) {
        zwlr_virtual_pointer_v1_button(
            pointer, now(), code,
            pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_roundtrip(display);
    };
    // Plays steps; -1 at an unknown one.
    auto play = [&](const std::vector<std::string>& steps) -> int {
        int played = 0;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::string& s = steps[i];
            if (s == "move" && i + 2 < steps.size()) {
                const unsigned x = std::strtoul(steps[i + 1].c_str(), nullptr, 10);
                const unsigned y = std::strtoul(steps[i + 2].c_str(), nullptr, 10);
                i += 2;
                zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), x, y, width, height);
                zwlr_virtual_pointer_v1_frame(pointer);
                wl_display_roundtrip(display);
            } else if (s == "down" || s == "up") {
                button(BTN_LEFT, s == "down");
            } else if (s == "rdown" || s == "rup") {
                button(BTN_RIGHT, s == "rdown");
            } else if (s == "click" || s == "dclick") {
                for (int n = s == "click" ? 1 : 2; n > 0; --n) {
                    button(BTN_LEFT, true);
                    button(BTN_LEFT, false);
                }
            } else if (s == "rclick") {
                button(BTN_RIGHT, true);
                button(BTN_RIGHT, false);
            } else if (s == "pause" && i + 1 < steps.size()) {
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(std::atoi(steps[++i].c_str())));
            } else {
                std::fprintf(stderr, "virtual_pointer: unknown step \"%s\"\n", s.c_str());
                return -1;
            }
            ++played;
        }
        return played;
    };
    int status = 0;
    if (argc == 3 && std::strcmp(argv[2], "-") == 0) {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::istringstream words(line);
            std::vector<std::string> steps;
            for (std::string w; words >> w;) steps.push_back(w);
            const int played = play(steps);
            std::printf(
                played < 0 ? "virtual_pointer: failed\n" : "virtual_pointer: %d steps played\n",
                played);
            std::fflush(stdout);
        }
    } else {
        const int played = play(std::vector<std::string>(argv + 2, argv + argc));
        if (played < 0) {
            status = usage();
        } else {
            std::printf("virtual_pointer: %d steps played\n", played);
        }
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return status;
}
