// The login alarm of the main view: a user's login event, sent to the view
// as the packet worker sends it, marks the user online on the pages and
// raises at most one login popup, as the two settings allow.

#include <memory>

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/CSelectUserDialog.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/ClientCollaborators.h"
#include "core/CDBEmulator.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/ClientEventCodes.h"
#include "core/ClientMessages.h"
#include "core/SettingsKeys.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"
#include "platform/ui/WindowAdapter.h"
#include "tests/client/mainwnd/NoticeDoubles.h"
#include "tests/client/mainwnd/RecordingMainViewHost.h"

namespace {

using clienttest::RecordingPopups;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The own user in D1 with the colleagues a (also in a buddy group) and b;
// x and w of D2, x in a buddy group; ghost only in a buddy group.
class MainViewLoginAlarmTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        CDBEmulator& directory = CDBEmulator::Instance();
        directory.Clear();
        // Unknown users are asked of the server; with no link no time need pass.
        directory.SetFetchPause([](std::chrono::milliseconds) {});
        CMyInfo_::SetUserId(QStringLiteral("me"));
        directory.AddOrganization("D1", "0", {}, "7", text("개발팀"), "1");
        directory.AddOrganization("D2", "0", {}, "7", text("영업팀"), "2");
        directory.AddOrganization("me", "D1", {}, "1", text("나"), "1");
        directory.AddOrganization("a", "D1", {}, "0", text("가영#대리"), "2");
        directory.AddOrganization("b", "D1", {}, "0", text("나영"), "3");
        directory.AddOrganization("x", "D2", {}, "0", text("사영"), "1");
        directory.AddOrganization("w", "D2", {}, "0", text("아영"), "2");
        directory.AddMyFolder("17", "0", text("동료"), "6");
        directory.AddMyFolder("a", "17", text("가영#대리"), "0");
        directory.AddMyFolder("x", "17", text("사영"), "0");
        directory.AddMyFolder("ghost", "17", text("유령"), "0");
        view = std::make_unique<CMainView>(host, configPath());
        ClientCollaborators collaborators;
        collaborators.popups = &popups;
        view->SetCollaborators(collaborators);
        ASSERT_TRUE(view->MyListTree().Rebuild());
    }
    void TearDown() override {
        view.reset();
        CDBEmulator::Instance().SetFetchPause(nullptr);
        CDBEmulator::Instance().Clear();
        CMyInfo_::ClearAtLogout();
    }

    QString configPath() const { return data.filePath(QStringLiteral("Messenger.Config")); }

    void setSwitch(const char* key, const char* value) {
        if (!value)
            return;
        ASSERT_TRUE(CIniWriter(configPath())
                        .WriteString(QString::fromLatin1(settings::kMessengerAppInfo),
                                     QString::fromLatin1(key), QString::fromLatin1(value)));
    }

    // The login event as the packet worker sends it: the id text in lParam.
    void userLoggedIn(const char* id) {
        const QString userId = QString::fromLatin1(id);
        EXPECT_EQ(platform::sendMessage(view->handle(), UM_NOTIFY_PACKET_WHISPER_INFO,
                                        client_events::kConnect,
                                        reinterpret_cast<std::intptr_t>(&userId)),
                  0);
    }

    // The image of the user's item in the buddy group 17.
    int buddyImage(const char* id) {
        CMyListTreeCtrl& tree = view->MyListTree();
        const TreeItem group = tree.GetGroupItem(QStringLiteral("17"));
        for (TreeItem item = tree.GetChildItem(group); item; item = tree.GetNextSiblingItem(item)) {
            const _tagTreeData* record = tree.GetItemData(item);
            if (record && record->strID == QString::fromLatin1(id))
                return tree.GetItemImage(item);
        }
        return -1;
    }

    QTemporaryDir data;
    RecordingMainViewHost host;
    RecordingPopups popups;
    std::unique_ptr<CMainView> view;
};

TEST_F(MainViewLoginAlarmTest, OnePopupAtMostAsTheTwoSwitchesAllow) {
    const struct {
        const char* id;
        const char* useLoginAlarm;  // nullptr: not in the settings
        const char* useLoginAlarmOther;
        const char* popup;  // nullptr: none
    } cases[] = {
        // A colleague who is also in a buddy group is told of once.
        {"a", nullptr, nullptr, "a|가영 대리 님이 로그인 하였습니다."},
        {"a", "True", "True", "a|가영 대리 님이 로그인 하였습니다."},
        // The colleague's own switch off: his buddy group still tells of him.
        {"a", "False", "True", "a|가영 대리 님이 로그인 하였습니다."},
        {"a", "False", "False", nullptr},
        {"a", "True", "False", "a|가영 대리 님이 로그인 하였습니다."},
        {"b", "True", "False", "b|나영 님이 로그인 하였습니다."},
        {"b", "False", "True", nullptr},
        {"x", "True", "True", "x|사영 님이 로그인 하였습니다."},
        {"x", "True", "False", nullptr},
        {"x", "false", "true", "x|사영 님이 로그인 하였습니다."},
        {"w", "True", "True", nullptr},
        // In a buddy group, but the organisation does not know him.
        {"ghost", "True", "True", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + (c.useLoginAlarm ? c.useLoginAlarm : "-") + " " +
                     (c.useLoginAlarmOther ? c.useLoginAlarmOther : "-"));
        QFile::remove(configPath());
        setSwitch(CMainView::kUseLoginAlarmKey, c.useLoginAlarm);
        setSwitch(CMainView::kUseLoginAlarmOtherKey, c.useLoginAlarmOther);
        popups.logins.clear();
        userLoggedIn(c.id);
        EXPECT_EQ(popups.logins, c.popup ? QStringList{text(c.popup)} : QStringList());
    }
}

TEST_F(MainViewLoginAlarmTest, TheLoggedInUserIsShownOnlineAndTheOwnLoginRaisesNoPopup) {
    ASSERT_EQ(buddyImage("x"), 0);
    userLoggedIn("x");
    EXPECT_EQ(buddyImage("x"), 1);

    CDBEmulator::Instance().AddMyFolder("me", "17", text("나"), "0");
    CDBEmulator::Instance().SetUserState("me", 0, QString());
    ASSERT_TRUE(view->MyListTree().Rebuild());
    ASSERT_EQ(buddyImage("me"), 0);
    popups.logins.clear();
    userLoggedIn("me");
    EXPECT_EQ(buddyImage("me"), 1);
    EXPECT_TRUE(popups.logins.isEmpty());
}

TEST_F(MainViewLoginAlarmTest, WithoutPopupsTheLoginStillChangesThePages) {
    view->SetCollaborators(ClientCollaborators{});
    userLoggedIn("x");
    EXPECT_EQ(buddyImage("x"), 1);
    EXPECT_TRUE(popups.logins.isEmpty());
}

// A window titled as a user picker that counts the presence notices.
class PickerTitledWindow : public QWidget, public platform::MessageTarget {
public:
    PickerTitledWindow() { setWindowTitle(QString::fromUtf8(CSelectUserDialog::kTitle)); }
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) override {
        if (message == UM_USER_STATUS_CHANGED)
            ++notices;
        return 0;
    }
    int notices = 0;
    platform::WindowAdapter adapter{*this, *this, QStringLiteral("PickerTitledWindow")};
};

TEST_F(MainViewLoginAlarmTest, ALoginReachesTheOpenUserPickersLikeAnyPresenceChange) {
    PickerTitledWindow picker;
    CSelectUserDialog live(platform::WindowHandle(), QString(), 0, false);
    ASSERT_GT(CSelectUserDialog::LivePickerCount(), 0);
    userLoggedIn("x");
    QCoreApplication::processEvents();
    EXPECT_EQ(picker.notices, 1) << "the login";
    view->UpdateUserStatus(QStringLiteral("x"), QStringLiteral("3"), text("회의 중"));
    QCoreApplication::processEvents();
    EXPECT_EQ(picker.notices, 2) << "a presence change";
}

}  // namespace
