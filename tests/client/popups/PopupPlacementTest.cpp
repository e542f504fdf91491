// A real placement: the popup factory on an X server of 1024 x 768 (Xvfb,
// no panels) puts the first popup in the bottom-right slot, and the window
// system keeps it there. Skipped where Xvfb is not installed.

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include "tests/support/XvfbServer.h"

namespace {

TEST(PopupPlacementOnX11, TheFirstPopupStandsInTheBottomRightSlot) {
    testsupport::XvfbServer server(QStringLiteral("1024x768x24"));
    if (!server.running())
        GTEST_SKIP() << "Xvfb is not installed";
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.display()));
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QDir(QCoreApplication::applicationDirPath())
                    .filePath(QStringLiteral("tessaly_popup_placement_probe")),
                {});
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_EQ(probe.exitCode(), 0);
    const QByteArray report = probe.readAllStandardOutput().trimmed();
    // 1022 x 766 of a 1024 x 768 screen without a taskbar, 200 x 100 popups.
    EXPECT_EQ(report, QByteArrayLiteral("placed 822 666 200 100 1024 768"));
}

}  // namespace
