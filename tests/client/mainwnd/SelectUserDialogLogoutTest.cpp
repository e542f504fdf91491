// A user picker of a logged-in client across the end of its session: the
// frame's logout, also after a lost connection, closes the pickers, and a
// picker that was searching then opens again ready to search.

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "client/contacts/CSelectUserDialog.h"
#include "client/mainwnd/CLoginView.h"
#include "tests/client/contacts/SelectUserTestSupport.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"

namespace {

constexpr int kWaitMs = 20000;
const QString kUser = QStringLiteral("kimmj");
const QString kPassword = QStringLiteral("1234");

class SelectUserDialogLogoutTest : public clienttest::ShownMainFrameTest {
protected:
    void TearDown() override {
        delete picker.data();
        ShownMainFrameTest::TearDown();
    }

    static int state() { return CQuarrowMessengerApp::Instance().GetLoginState(); }

    void logIn() {
        CLoginView& login = *frame->GetLoginView();
        login.setUserId(kUser);
        login.setPassword(kPassword);
        login.Login(false);
        ASSERT_TRUE(
            QTest::qWaitFor([] { return state() == CQuarrowMessengerApp::kLoggedIn; }, kWaitMs));
        session = server->sessionOfUser(kUser);
        ASSERT_GE(session, 0);
    }

    void openPicker() {
        SelectUserDialogRequest request;
        request.target = opener.registration.handle();
        request.titleSuffix = QStringLiteral("대화창");
        request.configFilePath = configPath;
        ASSERT_TRUE(OpenSelectUserDialog(picker, request));
    }

    // The word typed into the search edit, one key per character, and Enter
    // pressed there.
    void typeSearch(const QString& word) {
        for (const QChar character : word)
            QTest::sendKeyEvent(QTest::Click, &picker->SearchEdit(), Qt::Key_unknown,
                                QString(character), Qt::NoModifier);
        ASSERT_EQ(picker->SearchEdit().text(), word);
        QTest::keyClick(&picker->SearchEdit(), Qt::Key_Return);
    }

    int session = -1;
    pickertest::PickedUsersWindow opener;
    QPointer<CSelectUserDialog> picker;
};

TEST_F(SelectUserDialogLogoutTest, APickerSearchingWhenTheConnectionIsLostOpensAgainReadyToSearch) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_NO_FATAL_FAILURE(openPicker());
    server->setSearchEndWithheld(true, session);
    ASSERT_NO_FATAL_FAILURE(typeSearch(QStringLiteral("민준")));
    ASSERT_TRUE(picker->IsSearchPending());

    ASSERT_TRUE(server->close(session));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return state() == CQuarrowMessengerApp::kLoggedOut; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->isVisible(); }, kWaitMs))
        << "the logout closes the pickers";
    EXPECT_FALSE(picker->IsSearchPending());
    EXPECT_TRUE(picker->SearchEdit().isEnabled());
    EXPECT_TRUE(picker->SearchKind().isEnabled());
    EXPECT_TRUE(picker->SearchEdit().text().isEmpty());

    // Logged in again, the same picker opens and its search goes out and ends.
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_NO_FATAL_FAILURE(openPicker());
    EXPECT_TRUE(picker->SearchEdit().isEnabled());
    ASSERT_NO_FATAL_FAILURE(typeSearch(QStringLiteral("민준")));
    ASSERT_TRUE(picker->IsSearchPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->IsSearchPending(); }, kWaitMs));
    ASSERT_EQ(picker->UserList().topLevelItemCount(), 1);
    EXPECT_EQ(picker->UserList().topLevelItem(0)->text(2), kUser);
}

}  // namespace
