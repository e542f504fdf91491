// The note composition view on a real window offscreen: the rules that add
// users (own id, unknown, listed, the limit), the two options and their
// keys, the title's limit in code page 949 bytes and its keys, a received
// note forwarded (plain and read-marked file), Send's checks with their
// boxes, and the reserved-sending text.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "client/contacts/CSelectUserDialog.h"
#include "client/mainwnd/ComposeWindowOpening.h"
#include "client/messages/CFormatTbEditView.h"
#include "client/messages/CReservationSendSelectionWnd.h"
#include "client/messages/CUserListView.h"
#include "client/messages/ComposeWindows.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/_tagReceiveMessageMD.h"
#include "controls/CRichEditCtrlEx.h"
#include "core/CIniReader.h"
#include "core/ClientMessages.h"
#include "core/DroppedUsers.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"
#include "platform/rtf/RtfWriter.h"
#include "tests/client/messages/MessagesTestSupport.h"
#include "tests/client/messages/SendEngineDoubles.h"

namespace {

using notetest::u;

class SendMessageViewTest : public notetest::NoteWindowTest {
protected:
    CSendMessageView& open(const QStringList& recipients = {}) {
        CSendMessageFrameWnd* window = OpenNoteWindow(recipients);
        EXPECT_NE(window->GetView(), nullptr);
        return *window->GetView();
    }

    QStringList rowIds(const CSendMessageView& view) const {
        QStringList ids;
        for (int row = 0; row < view.RecipientList().GetRowCount(); ++row)
            ids.append(view.RecipientList().GetRowUserId(row));
        return ids;
    }

    void pick(const CSendMessageView& view, const QStringList& ids) {
        platform::sendMessage(view.handle(), UM_DROP_USERS, reinterpret_cast<std::uintptr_t>(&ids),
                              0);
    }

    void drop(const CSendMessageView& view, const QString& id) {
        _tagTreeData entry;
        entry.strID = id;
        const DroppedUsers users{entry};
        platform::sendMessage(view.RecipientList().handle(), UM_ADD_USERS, droppedUsersParam(users),
                              kDroppedUsersList);
    }

    bool boolSetting(const char* key) const {
        return CIniReader(configPath)
                   .GetString(QStringLiteral("MessengerAppInfo"), QString::fromLatin1(key),
                              QString()) == QStringLiteral("True");
    }
};

// --- adding users ---

struct AddCase {
    const char* name;
    const char* limit;
    QStringList before;
    QStringList added;  // one drop each when `single`, else one pick
    bool single;
    QStringList rows;
    const char* boxCaption;  // nullptr: no box
    const char* boxText;
};

class AddRules : public SendMessageViewTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddRules, AddOrRefuseAsTheRulesSay) {
    const AddCase& c = GetParam();
    limit(QString::fromLatin1(c.limit));
    CSendMessageView& view = open(c.before);
    if (c.single) {
        for (const QString& id : c.added)
            drop(view, id);
    } else {
        pick(view, c.added);
    }
    EXPECT_EQ(rowIds(view), c.rows);
    if (c.boxCaption == nullptr) {
        EXPECT_TRUE(prompts.requests().isEmpty());
        return;
    }
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.lastRequest().caption, u(c.boxCaption));
    EXPECT_EQ(prompts.lastRequest().text, u(c.boxText));
    EXPECT_EQ(prompts.lastRequest().icon, platform::PromptIcon::Error);
}

const char* const kSingleOverLimit =
    "쪽지를 전송하실 수 있는 최대 사용자 수를 초과하였습니다.\r\n한번에 전송 가능한 최대 사용자 "
    "수는 3명입니다.";
const char* const kListedReport =
    "아래 사용자들은 전송 리스트에 추가되지 못하였습니다.\r\n\r\n- 그룹에 이미 존재하는 사용자 "
    "리스트\r\n   [이수영 과장, 정다희 사원]";

INSTANTIATE_TEST_SUITE_P(
    Cases, AddRules,
    ::testing::Values(
        AddCase{"OwnIdDroppedSilently", "", {}, {"kimmj"}, true, {}, nullptr, nullptr},
        AddCase{"UnknownDroppedSilently", "", {}, {"nobody"}, true, {}, nullptr, nullptr},
        AddCase{
            "ListedDroppedSilently", "", {"leesy"}, {"leesy"}, true, {"leesy"}, nullptr, nullptr},
        AddCase{"OneAdded", "", {}, {"leesy", "hanmk"}, true, {"leesy", "hanmk"}, nullptr, nullptr},
        AddCase{"SingleOverLimit",
                "3",
                {"leesy", "jungdh", "parkjs"},
                {"choiyh"},
                true,
                {"leesy", "jungdh", "parkjs"},
                "사용자 추가",
                kSingleOverLimit},
        AddCase{"ZeroIsNoLimit",
                "0",
                {"leesy", "jungdh", "parkjs"},
                {"choiyh"},
                true,
                {"leesy", "jungdh", "parkjs", "choiyh"},
                nullptr,
                nullptr},
        AddCase{"PickedListedReportedByName",
                "",
                {"leesy", "jungdh"},
                {"leesy", "parkjs", "jungdh", "kimmj", "nobody", "choiyh", "hanmk"},
                false,
                {"leesy", "jungdh", "parkjs", "choiyh", "hanmk"},
                "Tessaly",
                kListedReport},
        AddCase{"PickedOverLimitAddsNone",
                "3",
                {"leesy"},
                {"jungdh", "parkjs", "choiyh"},
                false,
                {"leesy"},
                "사용자 추가",
                kSingleOverLimit},
        AddCase{"InitialRecipientsWithoutOwnId",
                "",
                {"kimmj", "leesy", "nobody"},
                {},
                false,
                {"leesy"},
                nullptr,
                nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SendMessageViewTest, RowsCarryTheDirectorysNameAndDepartment) {
    CSendMessageView& view = open({"leesy", "hanmk"});
    const QAbstractItemModel& rows = *view.RecipientList().model();
    EXPECT_EQ(rows.index(0, 2).data().toString(), u("개발팀"));
    EXPECT_EQ(rows.index(1, 2).data().toString(), QString());
    EXPECT_FALSE(rows.index(0, 1).data().toString().isEmpty());
}

// The add button opens the picker that answers to this view; a second
// click shows the same picker again.
TEST_F(SendMessageViewTest, AddButtonOpensThePickerThatAnswersHere) {
    CSendMessageView& view = open();
    QTest::mouseClick(&view.AddReceiverButton(), Qt::LeftButton);
    CSelectUserDialog* picker = view.UserPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->OwnerWindow(), view.handle());
    EXPECT_TRUE(picker->windowTitle().startsWith(u("사용자 선택")));
    EXPECT_TRUE(picker->windowTitle().endsWith(u("쪽지 전송")));
    picker->hide();
    // The list's own Add (Ctrl+A) reaches the same picker.
    view.RecipientList().setFocus();
    QTest::keyClick(&view.RecipientList(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.UserPicker(), picker);
    EXPECT_TRUE(picker->isVisible());
}

// --- options ---

TEST_F(SendMessageViewTest, AReceiptAlwaysComesWithAMailboxCopy) {
    CSendMessageView& view = open();
    EXPECT_FALSE(view.StoreBox().isChecked());
    EXPECT_FALSE(view.ConfirmBox().isChecked());
    QTest::mouseClick(&view.ConfirmBox(), Qt::LeftButton);
    EXPECT_TRUE(view.ConfirmBox().isChecked());
    EXPECT_TRUE(view.StoreBox().isChecked());
    EXPECT_FALSE(view.StoreBox().isEnabled());
    EXPECT_TRUE(boolSetting("SEND_MESSAGE_CONFIRM"));
    EXPECT_TRUE(boolSetting("SEND_MESSAGE_SAVE"));
    QTest::mouseClick(&view.ConfirmBox(), Qt::LeftButton);
    EXPECT_FALSE(boolSetting("SEND_MESSAGE_CONFIRM"));
    EXPECT_TRUE(view.StoreBox().isEnabled());
    EXPECT_TRUE(view.StoreBox().isChecked());
    QTest::mouseClick(&view.StoreBox(), Qt::LeftButton);
    EXPECT_FALSE(boolSetting("SEND_MESSAGE_SAVE"));
}

TEST_F(SendMessageViewTest, OptionsStartFromTheirKeys) {
    setting("MessengerAppInfo", "SEND_MESSAGE_SAVE", "False");
    setting("MessengerAppInfo", "SEND_MESSAGE_CONFIRM", "True");
    CSendMessageView& view = open();
    EXPECT_TRUE(view.ConfirmBox().isChecked());
    EXPECT_TRUE(view.StoreBox().isChecked());
    EXPECT_FALSE(view.StoreBox().isEnabled());
}

// --- the title ---

// The limit counts the bytes the note carries: 200 letters, or 100
// syllables, and no more.
TEST_F(SendMessageViewTest, TitleTakesTwoHundredBytesInCodePage949) {
    CSendMessageView& view = open();
    CSymbolEdit& title = view.TitleField();
    struct Case {
        QString typed;
        QString kept;
    } cases[] = {
        {QString(201, u'a'), QString(200, u'a')},
        {QString(101, QChar(0xD55C)), QString(100, QChar(0xD55C))},
        {QString(199, u'a') + QChar(0xD55C), QString(199, u'a')},
    };
    for (const Case& c : cases) {
        title.clear();
        title.setFocus();
        // One key per character, as an input method hands syllables over.
        for (const QChar character : c.typed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QApplication::sendEvent(&title, &press);
        }
        EXPECT_EQ(title.text(), c.kept);
        EXPECT_LE(platform::Cp949Codec::byteLength(title.text()), 200);
    }
}

TEST_F(SendMessageViewTest, TitleKeysWithCtrlAreTheEditCommands) {
    CSendMessageView& view = open();
    CSymbolEdit& title = view.TitleField();
    title.setFocus();
    title.setText(QStringLiteral("회의 안건"));
    QTest::keyClick(&title, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(title.selectedText(), QStringLiteral("회의 안건"));
    QTest::keyClick(&title, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("회의 안건"));
    QTest::keyClick(&title, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(title.text().isEmpty());
    QTest::keyClick(&title, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&title, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(title.text(), QStringLiteral("회의 안건회의 안건"));
}

// --- forwarding ---

class Forwarding : public SendMessageViewTest {
protected:
    // A received note as the receiving side files it.
    QString writeReceivedNote(const QString& title, bool readMarked) {
        _tagReceiveMessageMD record;
        record.m_lstPeer.append({QStringLiteral("leesy"), u("이수영")});
        record.m_strTime = u("2026년 12월 28일 17:05:09");
        record.m_strTitle = title;
        record.m_strBody = u("원래 본문");
        QTextDocument body;
        body.setPlainText(u("원래 본문"));
        const QByteArray rtf = platform::RtfWriter::write(body);
        record.m_strField3 = QString::number(rtf.size());
        const QByteArray image =
            CMDFile::BuildMDImage(CMDFile::BuildMDRecord(record, QByteArray("\f")), rtf);
        const QString folder = this->folder.filePath(QStringLiteral("md/"));
        QDir().mkpath(folder);
        QString path, error;
        EXPECT_TRUE(CMDFile::WriteNewMDItem(
            folder, CMDFile::kReceiveMessage, 1766900000, [] { return 7; }, image, readMarked, path,
            error))
            << error.toStdString();
        return path;
    }

    QString plainText(const CSendMessageView& view) const {
        return view.Editor().TextControl().toPlainText();
    }
};

TEST_F(Forwarding, PutsTheHeaderBelowRoomForTheUsersWords) {
    CSendMessageView& view = open();
    const QString path = writeReceivedNote(u("주간 보고"), false);
    view.LoadForwardMessage(path);
    EXPECT_EQ(view.TitleField().text(), u("[전달]주간 보고"));
    const QString expected =
        u("\n\n-------- 원본 메시지 --------\n보낸사람 : 이수영\n받는사람 : "
          "김민준\n보낸시간 : 2026년 12월 28일 17:05:09\n\n원래 본문");
    EXPECT_EQ(plainText(view), expected);
    // The header is bold, 9 points; the room above it is not.
    QTextCursor cursor(view.Editor().TextControl().document());
    cursor.setPosition(5);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(cursor.charFormat().fontPointSize(), 9.0);
    EXPECT_EQ(view.Editor().TextControl().textCursor().position(), 0);
}

// A note whose receipt was sent lies under its read-marked name; a note
// without title leaves the title empty.
TEST_F(Forwarding, ReadMarkedFileWithoutTitle) {
    CSendMessageView& view = open();
    const QString marked = writeReceivedNote(QString(), true);
    ASSERT_TRUE(marked.contains(QStringLiteral("x.rmb")));
    QString plain = marked;
    plain.replace(QStringLiteral("x.rmb"), QStringLiteral(".rmb"));
    ASSERT_FALSE(QFile::exists(plain));
    view.LoadForwardMessage(plain);
    EXPECT_TRUE(view.TitleField().text().isEmpty());
    EXPECT_TRUE(plainText(view).contains(u("보낸사람 : 이수영\n")));
    EXPECT_TRUE(plainText(view).endsWith(u("원래 본문")));
}

// The received-note window's Forward opens a note window through the
// opener with the note's path.
TEST_F(Forwarding, OpenerStartsTheWindowAsAForward) {
    ComposeWindows factory;
    ComposeWindowRequest request;
    request.kind = ComposeWindow::Kind::Note;
    request.forwardPath = writeReceivedNote(u("주간 보고"), false);
    auto* window = dynamic_cast<CSendMessageFrameWnd*>(
        OpenComposeWindow(&factory, configPath, nullptr, request));
    ASSERT_NE(window, nullptr);
    windows.append(window);
    EXPECT_EQ(window->GetView()->TitleField().text(), u("[전달]주간 보고"));
    EXPECT_TRUE(plainText(*window->GetView()).endsWith(u("원래 본문")));
    EXPECT_EQ(window->GetView()->RecipientList().GetRowCount(), 0);
}

TEST_F(Forwarding, AnythingButAReceivedNoteLeavesTheNoteAlone) {
    CSendMessageView& view = open();
    const QString missing = folder.filePath(QStringLiteral("md/none.rmb"));
    view.LoadForwardMessage(missing);
    QFile other(folder.filePath(QStringLiteral("other.smb")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("0000000000000004abc\f");
    other.close();
    view.LoadForwardMessage(other.fileName());
    EXPECT_TRUE(plainText(view).isEmpty());
    EXPECT_TRUE(view.TitleField().text().isEmpty());
}

// --- Send ---

struct SendCase {
    const char* name;
    const char* limit;
    QStringList recipients;
    const char* text;
    const char* boxText;
};

class SendChecks : public SendMessageViewTest, public ::testing::WithParamInterface<SendCase> {};

// Each refusal leaves the window idle, Send shown, with the Part's box.
TEST_P(SendChecks, RefuseWithTheirBox) {
    const SendCase& c = GetParam();
    limit(QString::fromLatin1(c.limit));
    CSendMessageView& view = open(c.recipients);
    view.Editor().TextControl().setPlainText(u(c.text));
    QTest::mouseClick(&view.SendButton(), Qt::LeftButton);
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.lastRequest().caption, u("전송 실패"));
    EXPECT_EQ(prompts.lastRequest().text, u(c.boxText));
    EXPECT_EQ(prompts.lastRequest().icon, platform::PromptIcon::Error);
    EXPECT_FALSE(view.IsSending());
    EXPECT_TRUE(view.SendButton().isVisible());
    EXPECT_FALSE(view.CancelButton().isVisible());
    EXPECT_TRUE(view.TitleField().isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SendChecks,
    ::testing::Values(
        SendCase{"NoRecipient",
                 "",
                 {"kimmj"},
                 "안녕하세요",
                 "쪽지를 수신할 사용자가 없습니다. 사용자를 추가하여 주세요."},
        SendCase{"OverTheLimit",
                 "2",
                 {"leesy", "jungdh", "parkjs"},
                 "안녕하세요",
                 "쪽지를 전송하실 수 있는 최대 사용자 수를 초과하였습니다.\r\n현재 추가된 사용자는 "
                 "3명이고, 전송 가능한 최대 사용자 수는 2명입니다."},
        SendCase{
            "NoText", "", {"leesy"}, "", "전송할 메시지가 없습니다. 메시지를 작성하여 주세요."}),
    [](const auto& info) { return std::string(info.param.name); });

// A full list at the limit may still be sent: every row is handed to the
// transfer manager, its earlier state replaced.
TEST_F(SendMessageViewTest, ANoteAtTheLimitPassesTheChecksAndStartsEveryRow) {
    limit(QStringLiteral("3"));
    CSendMessageView& view = open({"leesy", "jungdh", "parkjs"});
    auto transfers = std::make_unique<messagestest::RecordingTransferSide>();
    const messagestest::RecordingTransferSide& record = *transfers;
    view.SetTransferSide(std::move(transfers));
    view.RecipientList().SetRowProgress(0, 70, true);
    view.Editor().TextControl().setPlainText(u("안녕하세요"));
    QTest::mouseClick(&view.SendButton(), Qt::LeftButton);
    EXPECT_TRUE(prompts.requests().isEmpty());
    EXPECT_TRUE(view.IsSending());
    ASSERT_EQ(record.requests.size(), 3u);
    EXPECT_EQ(record.requests[2].recipientId, QStringLiteral("parkjs"));
    EXPECT_EQ(view.RecipientList().GetRowProgress(0)->GetText(), u("상대방과 연결중입니다."));
    EXPECT_EQ(view.RecipientList().GetRowProgress(0)->GetPercent(), 0);
    EXPECT_FALSE(view.Editor().TextControl().isEnabled());
}

// --- reserved sending ---

TEST_F(SendMessageViewTest, ReservationTextFollowsTheReservedTime) {
    CSendMessageView& view = open();
    EXPECT_EQ(view.ReservationLink().text(), u("쪽지를 예약 전송 하시려면 이곳을 클릭하세요."));
    const QDateTime later = QDateTime::currentDateTime().addDays(2);
    *view.ReservedFlag() = true;
    *view.ReservedTime() = later.toSecsSinceEpoch();
    platform::sendMessage(view.handle(), UM_RESERVATION_CHANGED, 0, 0);
    EXPECT_EQ(view.ReservationLink().text(), u("쪽지를 %1년 %2월 %3일 %4시 %5분에 예약 전송합니다.")
                                                 .arg(later.date().year())
                                                 .arg(later.date().month())
                                                 .arg(later.date().day())
                                                 .arg(later.time().hour())
                                                 .arg(later.time().minute()));
    EXPECT_TRUE(prompts.requests().isEmpty());
    // A time gone by is cancelled with its box.
    *view.ReservedTime() = platform::clock().secondsSinceEpoch() - 60;
    platform::sendMessage(view.handle(), UM_RESERVATION_CHANGED, 0, 0);
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.lastRequest().caption, notetest::kAppName);
    EXPECT_EQ(prompts.lastRequest().text,
              u("예약 전송 시간이 현재 시간보다 이전 시간입니다. 쪽지 예약 전송을 자동으로 "
                "취소합니다."));
    EXPECT_FALSE(view.IsReserved());
    EXPECT_EQ(view.ReservationLink().text(), u("쪽지를 예약 전송 하시려면 이곳을 클릭하세요."));
}

}  // namespace
