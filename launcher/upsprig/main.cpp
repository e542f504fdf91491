// upsprig: puts a downloaded Launcher in place of the old one and starts
// Launcher again, or only starts it again in the elevated run mode.
//
//   upsprig /Version:<version> /Argument:<Launcher's arguments>
//   upsprig /RunMode:UAC /Argument:<Launcher's arguments>
//
// Launcher hands the Argument value over through an inherited pipe
// (platform/SecretHandOver.h); the command line holds its placeholder.

#include <QApplication>
#include <QStringList>

#include "launcher/upsprig/CUpsprigApp.h"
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
        CUpsprigApp upsprig;
        upsprig.InitInstance(arguments);
        exitCode = upsprig.ExitInstance();
    }
    platform::setPrompt(nullptr);
    return exitCode;
}
