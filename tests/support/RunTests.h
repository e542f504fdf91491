#pragma once
// The body of the shared test mains: the application object of the given
// kind on Qt's offscreen platform, so window tests need no display and event
// loops are available, then every test.

#include <optional>

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace testsupport {

template <typename Application>
int runTests(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a runtime folder Qt makes /tmp/runtime-<user> and leaves it
    // behind; a private one goes with the test program (and its children
    // inherit it).
    std::optional<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime.emplace();
        if (runtime->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    // Settings that live in the user's configuration folder (the registry
    // store among them) go to a private one too, so that tests running side
    // by side, and the user's own client, never see each other's values.
    QTemporaryDir configuration;
    if (configuration.isValid())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuration.path()));
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace testsupport
