// The note window with its send engine and attached-file list connected:
// Send starts one transfer per recipient with the window's note and files,
// the transfers' events come back as the window's messages, the end closes
// the window or leaves it idle, Cancel and closing end what runs; files
// handed in are checked with one box per refusal, the file buttons serve the
// list, and the reservation link opens its window, whose choice comes back
// to the link. A recording transfer side stands in for the manager.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "client/messages/CFileListView.h"
#include "client/messages/CFileListViewWrapper.h"
#include "client/messages/CFormatTbEditView.h"
#include "client/messages/CReservationSendSelectionWnd.h"
#include "client/messages/CUserListView.h"
#include "client/messages/TransferSendEngine.h"
#include "client/transfer/TransferConstants.h"
#include "controls/CRichEditCtrlEx.h"
#include "core/CIniWriter.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"
#include "platform/WindowMessages.h"
#include "tests/client/messages/MessagesTestSupport.h"
#include "tests/client/messages/SendEngineDoubles.h"
#include "tests/support/PicturePath.h"

namespace {

using notetest::u;
namespace event = transfer::event;

constexpr int kWaitMs = 10000;

// The view owns its transfer side; this one hands every call to the
// test's record, which outlives the window.
class ForwardingSide final : public SendTransferSide {
public:
    explicit ForwardingSide(messagestest::RecordingTransferSide& record) : m_record(record) {}
    std::uint32_t AddTransfer(const SendTransferRequest& request) override {
        return m_record.AddTransfer(request);
    }
    int GetCloseState(std::uint32_t id) override { return m_record.GetCloseState(id); }
    void SetConnectState(std::uint32_t id, int state) override {
        m_record.SetConnectState(id, state);
    }
    bool Disconnect(std::uint32_t id) override { return m_record.Disconnect(id); }
    void Delete(std::uint32_t id) override { m_record.Delete(id); }
    bool IsCleaningUp() const override { return m_record.IsCleaningUp(); }

private:
    messagestest::RecordingTransferSide& m_record;
};

class NoteWindowWiringTest : public notetest::NoteWindowTest {
protected:
    void SetUp() override {
        NoteWindowTest::SetUp();
        ASSERT_TRUE(files.isValid());
    }

    CSendMessageView& open(const QStringList& recipients) {
        window = OpenNoteWindow(recipients);
        CSendMessageView& view = *window->GetView();
        view.SetTransferSide(std::make_unique<ForwardingSide>(transfers));
        return view;
    }
    QString file(const QString& name, qint64 size) const {
        const QString path = files.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        EXPECT_TRUE(out.resize(size));
        return path;
    }
    void write(CSendMessageView& view, const char* text) {
        view.Editor().TextControl().setPlainText(u(text));
    }
    // What the manager posts for the row's transfer of the current sending.
    void post(const CSendMessageView& view, int row, int code) {
        platform::postMessage(
            view.handle(), transfer::UM_TRANSFER_EVENT, std::uintptr_t(code),
            TransferSendEngine::OwnerData(view.Engine()->SendingNumber(), row));
    }
    void endRow(const CSendMessageView& view, int row, int closeState, int code) {
        transfers.closeStates[std::uint32_t(view.RecipientList().GetRowValue(row))] = closeState;
        post(view, row, code);
    }
    QStringList boxTexts() const {
        QStringList texts;
        for (const platform::PromptRequest& box : prompts.requests())
            texts << box.text;
        return texts;
    }

    QTemporaryDir files;
    messagestest::RecordingTransferSide transfers;
    QPointer<CSendMessageFrameWnd> window;
};

// Every part the sending state holds still, with the attached-file list.
std::vector<QWidget*> IdleParts(CSendMessageView& view) {
    return {&view.TitleField(),     &view.StoreBox(),         &view.AddReceiverButton(),
            &view.AddFileButton(),  &view.RemoveFileButton(), &view.CloseButton(),
            &view.ReservationLink(), &view.FileList()};
}

TEST_F(NoteWindowWiringTest, SendStartsTheTransfersThatTheWindowsMessagesDriveToTheEnd) {
    CSendMessageView& view = open({"leesy", "jungdh"});
    const QString agenda = file(u("안건.txt"), 3000);
    const QString drawing = file(QStringLiteral("drawing.bin"), 70001);
    window->AddFiles({agenda, drawing});
    view.TitleField().setText(u("주간 회의"));
    write(view, "회의 자료입니다.");
    QTest::mouseClick(&view.SendButton(), Qt::LeftButton);

    ASSERT_TRUE(view.IsSending());
    EXPECT_TRUE(view.CancelButton().isVisible());
    EXPECT_FALSE(view.SendButton().isVisible());
    for (QWidget* part : IdleParts(view))
        EXPECT_FALSE(part->isEnabled()) << part->metaObject()->className();
    ASSERT_EQ(transfers.requests.size(), 2u);
    for (int row = 0; row < 2; ++row) {
        const SendTransferRequest& request = transfers.requests[std::size_t(row)];
        EXPECT_EQ(request.recipientId, view.RecipientList().GetRowUserId(row));
        EXPECT_EQ(request.paths, (QStringList{agenda, drawing}));
        EXPECT_EQ(request.owner, view.handle());
        EXPECT_EQ(request.ownerData,
                  TransferSendEngine::OwnerData(view.Engine()->SendingNumber(), row));
        EXPECT_EQ(request.total, quint64(request.payload.size()) + 73001);
        EXPECT_TRUE(request.payload.contains(platform::Cp949Codec::encode(u("주간 회의"))));
    }
    // The row's transfer id is the row's value, as the manager gave it.
    EXPECT_EQ(view.RecipientList().GetRowValue(1), std::int64_t(transfers.ids[1]));

    post(view, 0, 40);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view.RecipientList().GetRowProgress(0)->GetPercent() == 40; }, kWaitMs));
    EXPECT_EQ(view.RecipientList().GetRowProgress(0)->GetText(), QStringLiteral("40 %"));
    endRow(view, 0, transfer::kEndedWell, event::kDone);
    endRow(view, 1, transfer::kEndedWell, event::kDone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, kWaitMs));
    EXPECT_EQ(boxTexts(), QStringList{u("쪽지 전송이 모두 성공하였습니다.")});
    EXPECT_EQ(prompts.lastRequest().caption, u("전송 성공"));
    EXPECT_EQ(transfers.deletes, transfers.ids);
}

TEST_F(NoteWindowWiringTest, ARefusedStartEndsIdleWithItsRowsResultAndTheRetryQuestion) {
    setting("MessengerAppInfo", "SEND_MESSAGE_CONFIRM", "True");
    CSendMessageView& view = open({"leesy"});
    transfers.refused = {QStringLiteral("leesy")};
    prompts.queueAnswer(platform::PromptAnswer::No);
    write(view, "안녕하세요");
    QTest::mouseClick(&view.SendButton(), Qt::LeftButton);
    EXPECT_FALSE(view.IsSending());
    EXPECT_TRUE(view.SendButton().isVisible());
    for (QWidget* part : IdleParts(view)) {
        if (part != &view.StoreBox()) {
            EXPECT_TRUE(part->isEnabled()) << part->metaObject()->className();
        }
    }
    // Leaving the sending state holds the mailbox box under the receipt.
    EXPECT_FALSE(view.StoreBox().isEnabled());
    EXPECT_EQ(view.RecipientList().GetRowProgress(0)->GetText(),
              u("상대방과의 연결이 실패하였습니다."));
    EXPECT_EQ(prompts.lastRequest().caption, u("쪽지 전송 실패"));
    EXPECT_FALSE(window.isNull());
}

TEST_F(NoteWindowWiringTest, CancelDisconnectsWhatRunsAndTheEndShowsNoBox) {
    CSendMessageView& view = open({"leesy", "jungdh"});
    write(view, "안녕하세요");
    QTest::mouseClick(&view.SendButton(), Qt::LeftButton);
    ASSERT_TRUE(view.IsSending());
    QTest::mouseClick(&view.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(transfers.disconnects, transfers.ids);
    for (const std::uint32_t id : transfers.ids)
        EXPECT_EQ(transfers.connectStates[id], transfer::kGivenUp);
    endRow(view, 0, transfer::kEndedBadly, event::kFailedOrCancelled);
    endRow(view, 1, transfer::kEndedBadly, event::kFailedOrCancelled);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.IsSending(); }, kWaitMs));
    EXPECT_TRUE(prompts.requests().isEmpty());
    EXPECT_FALSE(window.isNull());
    EXPECT_EQ(view.RecipientList().GetRowProgress(1)->GetText(),
              u("쪽지 전송이 중지(취소) 되었습니다."));
}

TEST_F(NoteWindowWiringTest, ClosingWhileSendingCancelsTheRunningTransfers) {
    CSendMessageView& view = open({"leesy"});
    write(view, "안녕하세요");
    QTest::mouseClick(&view.SendButton(), Qt::LeftButton);
    ASSERT_TRUE(view.IsSending());
    platform::postMessage(window->GetWindowHandle(), platform::WM_CLOSE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, kWaitMs));
    EXPECT_EQ(transfers.disconnects, transfers.ids);
}

TEST_F(NoteWindowWiringTest, AtLogoutClosingOnlyForgetsTheTransfers) {
    CSendMessageView& view = open({"leesy"});
    write(view, "안녕하세요");
    QTest::mouseClick(&view.SendButton(), Qt::LeftButton);
    ASSERT_TRUE(view.IsSending());
    transfers.cleaningUp = true;
    platform::postMessage(window->GetWindowHandle(), platform::WM_CLOSE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, kWaitMs));
    EXPECT_TRUE(transfers.disconnects.empty());
    EXPECT_TRUE(transfers.deletes.empty());
}

// The wire announces sizes below 4 GiB: a larger note is refused at Send,
// with its box, before any transfer.
TEST_F(NoteWindowWiringTest, FilesOfFourGigabytesAreRefusedAtSend) {
    CSendMessageView& view = open({"leesy"});
    window->AddFiles({file(QStringLiteral("big.iso"), qint64(4) << 30)});
    ASSERT_EQ(view.FileList().GetFileCount(), 1);
    EXPECT_EQ(view.FileList().GetTotalSize(), std::uint64_t(4) << 30);
    write(view, "안녕하세요");
    QTest::mouseClick(&view.SendButton(), Qt::LeftButton);
    EXPECT_TRUE(transfers.requests.empty());
    EXPECT_FALSE(view.IsSending());
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_TRUE(prompts.lastRequest().text.startsWith(u("쪽지와 첨부 파일의 전체 크기가 4GB")));
}

TEST_F(NoteWindowWiringTest, FilesHandedInAreCheckedWithOneBoxPerRefusedFile) {
    CSendMessageView& view = open({"leesy"});
    const QString good = file(QStringLiteral("good.txt"), 7);
    const QString empty = file(QStringLiteral("zero.txt"), 0);
    ComposeWindow& opener = *window;
    opener.AddFiles({good, empty, good, files.path()});
    EXPECT_EQ(view.FileList().GetFilePaths(), QStringList{good});
    EXPECT_EQ(boxTexts(),
              (QStringList{u("zero.txt 파일은 크기가 0 Byte 이므로 전송하실 수 없습니다.") +
                               u("\r\n\r\n파일 정보 : ") + empty,
                           u("good.txt 파일은 이미 포함된 파일입니다.") +
                               u("\r\n\r\n파일 정보 : ") + good}));
    for (const platform::PromptRequest& box : prompts.requests()) {
        EXPECT_EQ(box.caption, notetest::kAppName);
        EXPECT_EQ(box.icon, platform::PromptIcon::Error);
    }
}

TEST_F(NoteWindowWiringTest, TheListStandsInTheThirdPaneAndItsButtonsServeIt) {
    CSendMessageView& view = open({"leesy"});
    EXPECT_EQ(view.Splitter().GetPane(2), &view.AttachmentPane());
    EXPECT_TRUE(view.AttachmentPane().isVisible());
    EXPECT_TRUE(view.AttachmentPane().IsSkinReady());
    EXPECT_TRUE(view.FileList().IsTransferring() == view.IsSending());
    const QString one = file(QStringLiteral("one.txt"), 5);
    const QString two = file(QStringLiteral("two.txt"), 6);
    view.AddFiles({one, two});
    view.FileList().selectionModel()->select(
        view.FileList().model()->index(0, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(&view.RemoveFileButton(), Qt::LeftButton);
    EXPECT_EQ(view.FileList().GetFilePaths(), QStringList{two});
    // Add opens the list's file dialog.
    bool dialogShown = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; },
                                    kWaitMs));
        dialogShown = QApplication::activeModalWidget()->inherits("QFileDialog");
        QApplication::activeModalWidget()->close();
    });
    QTest::mouseClick(&view.AddFileButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(view.FileList().GetFilePaths(), QStringList{two});
}

TEST_F(NoteWindowWiringTest, TheLinkOpensTheReservationWindowWhoseChoiceComesBackToIt) {
    CSendMessageView& view = open({"leesy"});
    QTest::mouseClick(&view.ReservationLink(), Qt::LeftButton, {}, QPoint(5, 5));
    QPointer<CReservationSendSelectionWnd> reservation = view.ReservationWindow();
    ASSERT_TRUE(reservation);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(reservation.data()));
    const QPoint linkBottom =
        view.ReservationLink().mapToGlobal(QPoint(0, view.ReservationLink().height()));
    EXPECT_EQ(reservation->geometry().top(), linkBottom.y());
    const QDate tomorrow = QDate::currentDate().addDays(1);
    QTest::mouseClick(&reservation->ReserveButton(), Qt::LeftButton, {}, QPoint(6, 9));
    reservation->DatePicker().setDate(tomorrow);
    reservation->HourList().setCurrentIndex(9);
    reservation->MinuteList().setCurrentIndex(6);
    const QImage picture = window->grab().toImage();
    QImage both(picture.width(), picture.height() + reservation->height(), QImage::Format_RGB32);
    both.fill(Qt::white);
    {
        QPainter painter(&both);
        painter.drawImage(0, 0, picture);
        const QPoint at = window->mapFromGlobal(reservation->mapToGlobal(QPoint(0, 0)));
        painter.drawImage(at, reservation->grab().toImage());
    }
    EXPECT_TRUE(both.save(
        test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR), QStringLiteral("note-reservation.png"))));

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reservation.isNull(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.IsReserved(); }, kWaitMs));
    EXPECT_EQ(view.GetReservedTime(), QDateTime(tomorrow, QTime(9, 30)).toSecsSinceEpoch());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return view.ReservationLink().text() ==
                   u("쪽지를 %1년 %2월 %3일 9시 30분에 예약 전송합니다.")
                       .arg(tomorrow.year())
                       .arg(tomorrow.month())
                       .arg(tomorrow.day());
        },
        kWaitMs))
        << view.ReservationLink().text().toStdString();
    // A reserved note goes to the relay with its time.
    write(view, "내일 봐요");
    QTest::mouseClick(&view.SendButton(), Qt::LeftButton);
    ASSERT_EQ(transfers.requests.size(), 1u);
    EXPECT_TRUE(transfers.requests[0].reserved);
    EXPECT_TRUE(transfers.requests[0].relay);
}

}  // namespace
