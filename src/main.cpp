// Brevant: a bookmark launchbar. The launchbar is the start-up window.
#include "platform/startup/desktop.h"
#include "platform/startup/standard_streams.h"
#include "program/program.h"

int main(int argc, char** argv) {
    // Before anything opens a file: a closed standard stream must not lend its number.
    platform::standard_streams::secure();
    BrevantProgram brevant;
    return platform::runOnDesktop(argc, argv, brevant.onDesktop());
}
