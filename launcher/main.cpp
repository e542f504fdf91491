// launcher: brings the installed files up to date from the update list and
// starts the client.
//
//   launcher [/arg:<user id> /arg:<password> [/arg:<update-list URL>]] [/RunMode:UAC]
//
// The client and Upsprig hand the "/arg:" values over through an inherited
// pipe (platform/SecretHandOver.h); the command line holds placeholders.

#include "launcher/CLauncherApp.h"
#include "launcher/RunLauncherProgram.h"

int main(int argc, char** argv) {
    return RunLauncherProgram<CLauncherApp>(argc, argv);
}
