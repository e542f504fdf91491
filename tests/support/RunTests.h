#pragma once
// The body of the shared test mains: the application object of the given
// kind on Qt's offscreen platform, so window tests need no display and event
// loops are available, then every test.

#include <QtGlobal>

#include <gtest/gtest.h>

namespace testsupport {

template <typename Application>
int runTests(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace testsupport
