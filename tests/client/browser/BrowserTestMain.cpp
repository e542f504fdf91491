// Main of the web engine window tests: the engine's sandbox off (it refuses
// to start as root otherwise) and the shared GL contexts it needs, before the
// application object.
#include <QApplication>

#include "client/browser/WebEngineBrowserWindows.h"
#include "tests/support/RunTests.h"

int main(int argc, char** argv) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    WebEngineBrowserWindows::PrepareApplication();
    return testsupport::runTests<QApplication>(argc, argv);
}
