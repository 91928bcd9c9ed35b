// Brevant: a bookmark launchbar. The launchbar is the start-up window.
#include "platform/startup/desktop.h"
#include "program/program.h"

int main(int argc, char** argv) {
    BrevantProgram brevant;
    return platform::runOnDesktop(argc, argv, brevant.onDesktop());
}
