// Brevant: a bookmark launchbar. The launchbar is the start-up window.
#include "launchbar/Form1.h"
#include "platform/desktop.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
    return platform::runOnDesktop(argc, argv,
                                  {.start = [] { platform::form<Form1>().Show(); },
                                   .comeForward = [] { platform::form<Form1>().comeForward(); }});
}
