// Shared main of the test executables of widget libraries: a QApplication.
#include <QApplication>

#include "tests/support/RunTests.h"

int main(int argc, char** argv) {
    return testsupport::runTests<QApplication>(argc, argv);
}
