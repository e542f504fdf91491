// launcher: brings the installed files up to date from the update list and
// starts the client.
//
//   launcher [/arg:<user id> /arg:<password> [/arg:<update-list URL>]] [/RunMode:UAC]
//
// The client and Upsprig hand the "/arg:" values over through an inherited
// pipe (platform/SecretHandOver.h); the command line holds placeholders.

#include <QApplication>
#include <QStringList>

#include "launcher/CLauncherApp.h"
#include "platform/SecretHandOver.h"
#include "platform/ui/MessageBoxPrompt.h"

namespace {

QStringList RawArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything else can start a process that would inherit the pipe.
    const QStringList arguments =
        platform::SecretHandOver::resolveArguments(RawArguments(argc, argv)).mid(1);
    QApplication qt(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::MessageBoxPrompt boxes;
    platform::setPrompt(&boxes);
    int exitCode = 0;
    {
        CLauncherApp launcher;
        launcher.InitInstance(arguments);
        exitCode = launcher.ExitInstance();
    }
    platform::setPrompt(nullptr);
    return exitCode;
}
