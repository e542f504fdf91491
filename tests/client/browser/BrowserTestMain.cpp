// Main of the web engine window tests: the engine's sandbox off (it refuses
// to start as root otherwise) and the shared GL contexts it needs, before the
// application object. Under the offscreen platform the engine loads and
// renders pages as it is (software compositing, no GPU flags needed); its
// "does not support propagateSizeHints()" notes are harmless.
#include <QApplication>

#include "client/browser/WebEngineBrowserWindows.h"
#include "tests/support/RunTests.h"

#if defined(__SANITIZE_ADDRESS__)
// The web engine's own code deletes some of its objects through a pointer
// of another size, which the address checks stop at when a page goes. It is
// not this suite's code, so this one check is off in this program only;
// ASAN_OPTIONS still overrides it.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
#endif

int main(int argc, char** argv) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    WebEngineBrowserWindows::PrepareApplication();
    return testsupport::runTests<QApplication>(argc, argv);
}
