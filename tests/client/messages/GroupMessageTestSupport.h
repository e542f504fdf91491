#pragma once
// The bed of the group-message window tests: the note windows' bed (its own
// settings file with the shipped captions, recorded boxes, the logged-in
// user kimmj and the department "개발팀" with its users) grown by the
// sub-department "서버팀" of "개발팀" with seojh, and the top department
// "경영지원팀". An upload double records what the composer hands over and
// answers as told; while it runs it notes whether the window was sending.
//
// OpenGroupMessageWindow makes a composer as its factory does, skins it
// with the shipped skin "01" and shows it offscreen.

#include <functional>
#include <vector>

#include <QPointer>

#include "client/messages/CSendGroupMessageFrameWnd.h"
#include "client/messages/CSendGroupMessageView.h"
#include "client/messages/GroupMessageUpload.h"
#include "tests/client/messages/MessagesTestSupport.h"

namespace gmsgtest {

using notetest::u;

class RecordingUpload : public GroupMessageUpload {
public:
    GroupMessageUploadResult Run(const GroupMessageUploadRequest& request) override {
        requests.push_back(request);
        if (whileRunning)
            whileRunning(request);
        return answer;
    }

    std::vector<GroupMessageUploadRequest> requests;
    GroupMessageUploadResult answer{GroupMessageUploadResult::kIdOk, QString()};
    std::function<void(const GroupMessageUploadRequest&)> whileRunning;
};

class GroupMessageWindowTest : public notetest::NoteWindowTest {
protected:
    void SetUp() override {
        notetest::NoteWindowTest::SetUp();
        CDBEmulator& directory = CDBEmulator::Instance();
        directory.AddOrganization("d2", "d1", "", "6", u("서버팀#"));
        directory.AddOrganization("seojh", "d2", "", "2", u("서지호#선임"));
        directory.AddOrganization("d3", "ZERO", "", "7", u("경영지원팀"));
        SetGroupMessageUpload(&upload);
    }

    void TearDown() override {
        for (const QPointer<CSendGroupMessageFrameWnd>& window : groupWindows) {
            if (window)
                window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetGroupMessageUpload(nullptr);
        notetest::NoteWindowTest::TearDown();
    }

    CSendGroupMessageFrameWnd* OpenGroupMessageWindow(const QStringList& users = {},
                                                      const QString& department = QString(),
                                                      int withSubDepartments = 0) {
        auto* window = new CSendGroupMessageFrameWnd(users, department, withSubDepartments);
        groupWindows.append(window);
        QString error;
        EXPECT_TRUE(window->InitializeSkin(QStringLiteral("01"), error)) << error.toStdString();
        window->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }

    RecordingUpload upload;
    QList<QPointer<CSendGroupMessageFrameWnd>> groupWindows;
};

}  // namespace gmsgtest
