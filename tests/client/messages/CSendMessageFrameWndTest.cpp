// The note window as the client opens it: the factory through the main
// frame's opener (skinned, placed, shown), its title the shipped caption by
// which the logout finds it, the painted caption with the recipient count,
// the close button while sending, the placement written at close, a skin
// change, the kind not built yet, and a picture of the whole window.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "client/mainwnd/ComposeWindowOpening.h"
#include "client/messages/CFormatTbEditView.h"
#include "client/messages/CUserListView.h"
#include "client/messages/ComposeWindows.h"
#include "client/popups/PopupMessages.h"
#include "core/CIniReader.h"
#include "platform/MessageDispatcher.h"
#include "platform/ui/WindowAdapter.h"
#include "skin/CSkinManager.h"
#include "tests/client/messages/MessagesTestSupport.h"
#include "tests/support/PicturePath.h"

namespace {

using notetest::u;
using Kind = ComposeWindow::Kind;

class CSendMessageFrameWndTest : public notetest::NoteWindowTest {
protected:
    CSendMessageFrameWnd* openThroughOpener(const QStringList& recipients) {
        ComposeWindowRequest request;
        request.kind = Kind::Note;
        request.recipients = recipients;
        ComposeWindow* window = OpenComposeWindow(&factory, configPath, nullptr, request);
        auto* note = dynamic_cast<CSendMessageFrameWnd*>(window);
        if (note != nullptr) {
            windows.append(note);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(note));
        }
        return note;
    }

    int storedInt(const char* key) const {
        return CIniReader(configPath)
            .GetInt(QStringLiteral("MessageInfo"), QString::fromLatin1(key), -1);
    }

    ComposeWindows factory;
};

// The shipped settings name the skin's caption: the logout and the skin
// chooser find the window by it.
TEST_F(CSendMessageFrameWndTest, ShippedCaptionsNameTheSkinsTitle) {
    const CIniReader shipped(QStringLiteral(SHIPPED_MESSENGER_CONFIG));
    const QString caption = shipped.GetString(QStringLiteral("OtherAppCaptionInfo"),
                                              QStringLiteral("SEND_MSG_DLG_CAPTION_TEXT"), {});
    EXPECT_EQ(caption, u("쪽지 보내기"));
    EXPECT_EQ(shipped.GetString(QStringLiteral("OtherAppCaptionInfo"),
                                QStringLiteral("RCV_MSG_DLG_CAPTION_TEXT"), {}),
              u("쪽지 받기"));
    CSendMessageFrameWnd* window = OpenNoteWindow();
    EXPECT_EQ(window->Title(), caption);
    EXPECT_EQ(window->windowTitle(), caption);
}

TEST_F(CSendMessageFrameWndTest, OpenerMakesPlacesAndShowsANoteWindow) {
    setting("MessageInfo", "SEND_MESSAGE_LEFT", "40");
    setting("MessageInfo", "SEND_MESSAGE_TOP", "50");
    setting("MessageInfo", "SEND_MESSAGE_RIGHT", "640");
    setting("MessageInfo", "SEND_MESSAGE_BOTTOM", "700");
    CSendMessageFrameWnd* window = openThroughOpener({"leesy", "jungdh"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->kind(), Kind::Note);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->frameGeometry(), QRect(40, 50, 600, 650));
    ASSERT_NE(window->GetView(), nullptr);
    EXPECT_EQ(window->GetView()->RecipientList().GetRowCount(), 2);
    EXPECT_EQ(window->PaintedCaption(), u("쪽지 보내기 (수신자 : 2명)"));
    EXPECT_TRUE(prompts.requests().isEmpty());
}

// A skin that cannot be read: the skin error box, and the half-made window
// goes.
TEST_F(CSendMessageFrameWndTest, ASkinThatCannotBeReadClosesTheWindow) {
    setting("MessengerAppInfo", "SKIN_NAME", "none-such");
    ComposeWindowRequest request;
    request.kind = Kind::Note;
    request.recipients = {"leesy"};
    EXPECT_EQ(OpenComposeWindow(&factory, configPath, nullptr, request), nullptr);
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.lastRequest().caption, u("스킨 초기화 오류"));
    EXPECT_TRUE(prompts.lastRequest().text.startsWith(u("스킨을 초기화할 수 없습니다.\r\n\r\n")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<CSendMessageFrameWnd*>(window), nullptr);
}

// Deleting recipients 1 and 3 of five leaves three in the caption; the
// title stays what the logout looks for.
TEST_F(CSendMessageFrameWndTest, CaptionCountsTheRecipients) {
    CSendMessageFrameWnd* window = OpenNoteWindow({"leesy", "jungdh", "parkjs", "choiyh", "hanmk"});
    CSendMessageView& view = *window->GetView();
    EXPECT_EQ(window->PaintedCaption(), u("쪽지 보내기 (수신자 : 5명)"));
    CUserListView& list = view.RecipientList();
    for (int row : {1, 3})
        list.selectionModel()->select(list.model()->index(row, 1),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    platform::sendMessage(view.handle(), platform::WM_COMMAND,
                          CSendMessageView::kDeleteReceiverCommand, 0);
    EXPECT_EQ(list.GetRowCount(), 3);
    EXPECT_EQ(window->PaintedCaption(), u("쪽지 보내기 (수신자 : 3명)"));
    EXPECT_EQ(window->windowTitle(), u("쪽지 보내기"));
}

TEST_F(CSendMessageFrameWndTest, ASkinChangeKeepsTheNoteAndItsCount) {
    CSendMessageFrameWnd* window = OpenNoteWindow({"leesy"});
    CSendMessageView& view = *window->GetView();
    view.TitleField().setText(u("회의"));
    platform::sendMessage(window->GetWindowHandle(), UM_SKIN_CHANGED, 0, 0);
    EXPECT_EQ(window->GetView(), &view);
    EXPECT_EQ(view.TitleField().text(), u("회의"));
    EXPECT_EQ(view.RecipientList().GetRowCount(), 1);
    EXPECT_EQ(window->PaintedCaption(), u("쪽지 보내기 (수신자 : 1명)"));
    EXPECT_TRUE(prompts.requests().isEmpty());
    EXPECT_TRUE(view.SendButton().isVisible());
}

// The logout closes the windows whose title is the caption; closing writes
// the rectangle.
TEST_F(CSendMessageFrameWndTest, ClosingByTitleWritesThePlacement) {
    QPointer<CSendMessageFrameWnd> window = OpenNoteWindow({"leesy"});
    window->setGeometry(120, 130, 560, 580);
    const QRect place = window->frameGeometry();
    bool found = false;
    for (const auto& adapted : platform::WindowAdapter::adaptedWindows()) {
        const auto* widget = qobject_cast<const QWidget*>(adapted.window.data());
        if (widget != nullptr && widget->isWindow() && widget->windowTitle() == u("쪽지 보내기")) {
            platform::postMessage(adapted.handle, platform::WM_CLOSE);
            found = true;
        }
    }
    ASSERT_TRUE(found);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
    EXPECT_EQ(storedInt("SEND_MESSAGE_LEFT"), place.left());
    EXPECT_EQ(storedInt("SEND_MESSAGE_TOP"), place.top());
    EXPECT_EQ(storedInt("SEND_MESSAGE_RIGHT"), place.left() + place.width());
    EXPECT_EQ(storedInt("SEND_MESSAGE_BOTTOM"), place.top() + place.height());
}

TEST_F(CSendMessageFrameWndTest, PictureOfANoteBeingWritten) {
    CSendMessageFrameWnd* window = OpenNoteWindow({"leesy", "jungdh", "hanmk"});
    CSendMessageView& view = *window->GetView();
    view.TitleField().setText(u("주간 회의 안내"));
    view.Editor().setFocus();
    view.RecipientList().SetRowProgress(1, 45, true);
    view.RecipientList().SetRowStateText(2, u("상대방과 연결중입니다."));
    QTest::qWait(50);
    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), window->size());
    const QString path =
        test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR), QStringLiteral("note-window.png"));
    EXPECT_TRUE(picture.save(path));
    // The skinned parts are where the skin puts them and shown.
    for (QWidget* part : std::initializer_list<QWidget*>{
             &view.TitleField(), &view.SendButton(), &view.CloseButton(), &view.StoreBox(),
             &view.ConfirmBox(), &view.ReservationLink(), &view.Splitter()}) {
        EXPECT_TRUE(part->isVisible());
        EXPECT_TRUE(view.rect().contains(part->geometry())) << part->metaObject()->className();
    }
    EXPECT_FALSE(view.CancelButton().isVisible());
    EXPECT_GT(view.RecipientList().height(), 30);
    EXPECT_GT(view.Editor().height(), view.RecipientList().height());
}

}  // namespace
