// Main of the web engine window tests: the engine's sandbox off (it refuses
// to start as root otherwise) and the shared GL contexts it needs, before the
// application object. Under the offscreen platform the engine loads and
// renders pages as it is (software compositing, no GPU flags needed); its
// "does not support propagateSizeHints()" notes are harmless.
#include <QApplication>

#include "client/browser/WebEngineBrowserWindows.h"
#include "tests/support/RunTests.h"

int main(int argc, char** argv) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    WebEngineBrowserWindows::PrepareApplication();
    return testsupport::runTests<QApplication>(argc, argv);
}
