// Shared main of the test executables of libraries without widgets: a
// QGuiApplication, so that these executables never link Qt Widgets and a
// widget reached from such a library fails to link.
#include <QGuiApplication>

#include "tests/support/RunTests.h"

int main(int argc, char** argv) {
    return testsupport::runTests<QGuiApplication>(argc, argv);
}
