#pragma once
// What the fuzz targets of windows share: one widget application per process
// on the offscreen platform (unless the run names another platform), made on
// first use; the check that ends the run; what a plain file name is. The
// fuzzer's thread.

#include <cstdlib>

#include <QApplication>
#include <QString>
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

}  // namespace fuzzsupport
