#pragma once
// The bed of the note window tests: a settings file of its own in a
// temporary folder (with the shipped captions), recorded message boxes, the
// logged-in user kimmj and a small directory: the department "개발팀" with
// leesy, jungdh, parkjs, choiyh and hanmk, and "ZERO" at the top.
//
// OpenNoteWindow and OpenFileWindow make a note or file window as their
// factory does, skin it with the shipped skin "01" and show it offscreen.

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/messages/CSendFileFrameWnd.h"
#include "client/messages/CSendFileView.h"
#include "client/messages/CSendMessageFrameWnd.h"
#include "client/messages/CSendMessageView.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/Prompt.h"
#include "platform/ScriptedPrompt.h"

namespace notetest {

inline QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

inline const QString kOwnId = QStringLiteral("kimmj");
inline const QString kAppName = QStringLiteral("Tessaly");

class NoteWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        configPath = folder.filePath(QStringLiteral("Messenger.Config"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(SHIPPED_MESSENGER_CONFIG), configPath));
        QFile::setPermissions(configPath, QFile::ReadOwner | QFile::WriteOwner);
        previousConfigPath = CEnviromentInfo_::GetConfigFilePath();
        CEnviromentInfo_::SetConfigFilePath(configPath);
        platform::setPrompt(&prompts);
        CQuarrowMessengerApp::Instance().SetAppName(kAppName);
        CMyInfo_::SetUserId(kOwnId);
        CMyInfo_::SetDisplayNames(u("김민준"), u("김민준 대리"));
        CDBEmulator& directory = CDBEmulator::Instance();
        directory.Clear();
        directory.AddOrganization("d1", "0", "", "6", u("개발팀"));
        directory.AddOrganization(kOwnId, "d1", "", "1", u("김민준#대리"));
        directory.AddOrganization("leesy", "d1", "", "1", u("이수영#과장"));
        directory.AddOrganization("jungdh", "d1", "", "1", u("정다희#사원"));
        directory.AddOrganization("parkjs", "d1", "", "0", u("박지성#부장"));
        directory.AddOrganization("choiyh", "d1", "", "1", u("최영희#사원"));
        directory.AddOrganization("hanmk", "ZERO", "", "1", u("한민규#이사"));
    }

    void TearDown() override {
        for (const QPointer<CSendItemFrameWnd>& window : windows) {
            if (window)
                window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::setPrompt(nullptr);
        CDBEmulator::Instance().Clear();
        CMyInfo_::SetUserId(QString());
        CEnviromentInfo_::SetConfigFilePath(previousConfigPath);
    }

    void setting(const char* section, const char* key, const QString& value) const {
        CIniWriter(configPath)
            .WriteString(QString::fromLatin1(section), QString::fromLatin1(key), value);
    }

    void limit(const QString& value) const {
        CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("MAX_SEND_USER_COUNT:") +
                                                     value);
    }

    CSendMessageFrameWnd* OpenNoteWindow(const QStringList& recipients = {}) {
        return Open(new CSendMessageFrameWnd(recipients));
    }
    CSendFileFrameWnd* OpenFileWindow(const QStringList& recipients = {}) {
        return Open(new CSendFileFrameWnd(recipients));
    }
    template <class Frame>
    Frame* Open(Frame* window) {
        windows.append(window);
        QString error;
        EXPECT_TRUE(window->InitializeSkin(QStringLiteral("01"), error)) << error.toStdString();
        window->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }

    QTemporaryDir folder;
    QString configPath;
    QString previousConfigPath;
    platform::ScriptedPrompt prompts;
    QList<QPointer<CSendItemFrameWnd>> windows;
};

}  // namespace notetest
