#pragma once
// The main of Launcher and of Upsprig: the secrets handed over through the
// pipe are taken before anything else could start a process that would
// inherit it, Qt's own texts are Korean, message boxes are shown for real,
// and the application object's start routine does all the work (it opens no
// main window) before its end routine closes the log.

#include <QApplication>
#include <QStringList>

#include "platform/SecretHandOver.h"
#include "platform/ui/MessageBoxPrompt.h"
#include "platform/ui/QtTranslations.h"

template <class Application>
int RunLauncherProgram(int argc, char** argv) {
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw.append(QString::fromLocal8Bit(argv[i]));
    const QStringList arguments = platform::SecretHandOver::resolveArguments(raw).mid(1);
    QApplication qt(argc, argv);
    const platform::QtTranslations qtTexts;
    QApplication::setQuitOnLastWindowClosed(false);
    platform::MessageBoxPrompt boxes;
    platform::setPrompt(&boxes);
    int exitCode = 0;
    {
        Application application;
        application.InitInstance(arguments);
        exitCode = application.ExitInstance();
    }
    platform::setPrompt(nullptr);
    return exitCode;
}
