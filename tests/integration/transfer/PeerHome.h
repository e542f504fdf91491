#pragma once
// The home folder of a second client program of the suite: its settings,
// data and runtime folders go under it before anything reads them, so that
// programs on one machine keep apart.

#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace peerhome {

// False when the runtime folder cannot be made private to the user.
inline bool PlaceFoldersUnder(const QString& home) {
    const QDir root(home);
    const QString runtime = root.filePath(QStringLiteral("run"));
    if (!QDir().mkpath(runtime) || ::chmod(QFile::encodeName(runtime).constData(), 0700) != 0)
        return false;
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root.filePath(QStringLiteral("cache"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    return true;
}

// The value of `--home` among the raw arguments, made absolute; empty when
// it is not given. Read before the application object reads its folders.
inline QString HomeArgument(int argc, char** argv) {
    QString home;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--home")
            home = QDir(QFile::decodeName(argv[i + 1])).absolutePath();
    }
    return home;
}

// Before the application object: the offscreen platform unless another is
// set, and the folders under the required `--home`; false with the reason
// otherwise.
inline bool PrepareHeadlessProgram(int argc, char** argv, QString& error) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString home = HomeArgument(argc, argv);
    if (home.isEmpty()) {
        error = QStringLiteral("--home is required");
        return false;
    }
    if (!PlaceFoldersUnder(home)) {
        error = QStringLiteral("the home folder cannot be used");
        return false;
    }
    return true;
}

}  // namespace peerhome
