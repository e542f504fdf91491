// tessaly: the messenger client.
//
//   tessaly [-log] [/arg:<user id> /arg:<password> [/arg:<url>]]
//
// Launcher hands the password over through an inherited pipe
// (platform/SecretHandOver.h); the command line holds only its placeholder.
// SIGTERM, SIGINT and SIGHUP end the client as its exit command does, with a
// full logout; the desktop's suspend logs out and its resume logs in again.
// Qt's own dialogs and buttons speak Korean, as the client's windows do.

#include <QApplication>
#include <QStringList>

#include "client/app/ClientApplication.h"
#include "client/browser/WebEngineBrowserWindows.h"
#include "client/mainwnd/KeychainPasswordStore.h"
#include "core/ClientStartup.h"
#include "platform/SleepWatcher.h"
#include "platform/TerminationSignals.h"
#include "platform/ui/MessageBoxPrompt.h"
#include "platform/ui/QtTranslations.h"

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
    const QStringList arguments = ClientStartup::ResolvedArguments(RawArguments(argc, argv));
    WebEngineBrowserWindows::PrepareApplication();
    QApplication qt(argc, argv);
    // The desktop entry the windows belong to: Wayland's app id, by which the
    // desktop finds the client's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(TESSALY_DESKTOP_ID));
    const platform::QtTranslations qtTexts;
    // The frame hides to the tray and message boxes come and go; only the
    // frame's exit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::MessageBoxPrompt boxes;
    platform::setPrompt(&boxes);
    KeychainPasswordStore passwords;

    int exitCode = 1;
    {
        ClientApplication client(passwords, boxes);
        QObject::connect(&client, &ClientApplication::finished, &qt, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        // Before the frame exists (a question of the start-up is open) there
        // is no session to end: the signal ends the program as it would
        // without a handler.
        const platform::TerminationSignals termination([&](int signalNumber) {
            if (client.GetMainFrame())
                client.QuitMessenger();
            else
                platform::TerminationSignals::endByDefaultAction(signalNumber);
        });
        const platform::SleepWatcher sleep(
            [&](platform::SleepWatcher::Change change) { client.OnSleepChange(change); });
        if (client.InitInstance(arguments)) {
            QApplication::exec();
            exitCode = client.ExitInstance();
        } else {
            client.ExitInstance();
        }
    }
    platform::setPrompt(nullptr);
    return exitCode;
}
