#pragma once
// What the fuzz targets of windows share: one widget application per process
// on the offscreen platform (unless the run names another platform), made on
// first use. The fuzzer's thread.

#include <QApplication>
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

}  // namespace fuzzsupport
