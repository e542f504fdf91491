// upsprig: puts a downloaded Launcher in place of the old one and starts
// Launcher again, or only starts it again in the elevated run mode.
//
//   upsprig /Version:<version> /Argument:<Launcher's arguments>
//   upsprig /RunMode:UAC /Argument:<Launcher's arguments>
//
// Launcher hands the Argument value over through an inherited pipe
// (platform/SecretHandOver.h); the command line holds its placeholder.

#include "launcher/RunLauncherProgram.h"
#include "launcher/upsprig/CUpsprigApp.h"

int main(int argc, char** argv) {
    return RunLauncherProgram<CUpsprigApp>(argc, argv);
}
