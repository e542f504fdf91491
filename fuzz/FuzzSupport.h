#pragma once
// What the fuzz targets of windows share: one widget application per process
// on the offscreen platform (unless the run names another platform), made on
// first use; a folder of the run's own and the input written into it as a
// file; the check that ends the run; what a plain file name is. The
// fuzzer's thread.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace fuzzsupport {

inline QApplication& OffscreenApplication() {
    static int argc = 1;
    static char name[] = "tessaly_fuzz";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

inline void Check(bool condition) {
    if (!condition)
        std::abort();
}

// No folder part, no control character, never "." or "..".
inline bool IsPlainName(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') ||
        name.contains(u'\\'))
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// Made at first use, removed at exit.
inline QString RunFolder() {
    static QTemporaryDir folder;
    return folder.path();
}

// The input as the file `name` in the run's folder.
inline QString WriteInput(const std::uint8_t* data, std::size_t size, const char* name) {
    const QString path = QDir(RunFolder()).filePath(QString::fromLatin1(name));
    QFile file(path);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Check(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
          static_cast<qint64>(size));
    return path;
}

}  // namespace fuzzsupport
