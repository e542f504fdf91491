// The chat view's life: its participants and settings at construction, the
// message fonts its skin gives, the receive path of an in-chat file, the
// conversation saved as a backup (and the answer the user gets), its
// removal from the main view's chats, and the edit commands that always
// mean the input.
#include <functional>
#include <memory>

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCharFormat>

#include <gtest/gtest.h>

#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ChatConstants.h"
#include "client/transfer/CTFOWAgent.h"
#include "client/transfer/_tagTFOWReceivePath.h"
#include "controls/CRichEditCtrlEx.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "platform/MessageDispatcher.h"
#include "platform/WindowMessages.h"
#include "skin/CSkinManager.h"
#include "tests/client/chat/ChatTestSupport.h"

namespace {

using chattest::text;

// A settings file of the test's own for a view made without a chat frame.
class WhisperViewAloneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        previous = CEnviromentInfo_::GetConfigFilePath();
        CEnviromentInfo_::SetConfigFilePath(configPath);
    }
    void TearDown() override { CEnviromentInfo_::SetConfigFilePath(previous); }
    void setting(const char* key, const QString& value) {
        CIniWriter(configPath)
            .WriteString(QStringLiteral("MessengerAppInfo"), QString::fromLatin1(key), value);
    }

    QTemporaryDir folder;
    QString configPath = folder.filePath(QStringLiteral("Messenger.Config"));
    QString previous;
};

TEST_F(WhisperViewAloneTest, ParticipantsKeepTheirFirstPlaceAndAppearOnce) {
    const struct {
        QStringList given;
        QStringList kept;
    } cases[] = {
        {{"A", "B", "A"}, {"A", "B"}},
        {{"B", "A", "B", "B", "C"}, {"B", "A", "C"}},
        {{"A"}, {"A"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.join(u',').toStdString());
        CWhisperView view(c.given, nullptr);
        EXPECT_EQ(view.m_saUserList, c.kept);
        EXPECT_EQ(view.GetAllParticipants(), c.kept);
    }
}

TEST_F(WhisperViewAloneTest, MarkDuplicationPreventionIsOnUnlessTheSettingSaysOtherwise) {
    const struct {
        const char* value;  // null: the key is absent
        bool on;
    } cases[] = {
        {nullptr, true}, {"True", true}, {"true", true}, {"False", false}, {"0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(absent)");
        QFile::remove(configPath);
        if (c.value)
            setting("USER_MARK_DUPLICATION_PREVENTION", QString::fromLatin1(c.value));
        CWhisperView view({QStringLiteral("A")}, nullptr);
        EXPECT_EQ(view.m_bMarkDupPrevention, c.on);
    }
}

// The default skin with its text changed as a test needs, read as the chat
// frame reads it.
SkinDocumentPtr shippedSkinWith(const std::function<QByteArray(QByteArray)>& change) {
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/Skins/01/Whisper.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return CSkinManager::LoadDocument(change(file.readAll()));
}

QByteArray withoutLinesHolding(const QByteArray& skin, const QByteArray& part) {
    QList<QByteArray> kept;
    for (const QByteArray& line : skin.split('\n')) {
        if (!line.contains(part))
            kept.append(line);
    }
    return kept.join('\n');
}

TEST_F(WhisperViewAloneTest, SkinFontsReplaceTheDefaultsPartByPartAndMissingOnesKeepThem) {
    QWidget parent;
    CWhisperView view({QStringLiteral("kimmj")}, nullptr);
    ASSERT_TRUE(view.Create(&parent));
    // The defaults the view starts with.
    EXPECT_EQ(view.NotifyFormat().foreground().color(), QColor(102, 102, 102));
    EXPECT_EQ(view.NotifyFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(view.ErrorFormat().foreground().color(), QColor(128, 0, 0));
    EXPECT_EQ(view.WarningFormat().foreground().color(), QColor(198, 77, 107));
    EXPECT_EQ(view.SenderTextFormat().foreground().color(), QColor(84, 84, 84));
    EXPECT_EQ(view.SenderTextFormat().fontPointSize(), 9.0);
    EXPECT_EQ(view.SenderTextFormat().fontFamilies().toStringList().value(0), text("굴림"));

    const SkinDocumentPtr skin = shippedSkinWith([](QByteArray bytes) {
        bytes.replace("name=\"view_notify_msg_font_face\" value=\"굴림\"",
                      "name=\"view_notify_msg_font_face\" value=\"돋움\"");
        bytes.replace("name=\"view_notify_msg_font_color\" value=\"102,102,102\"",
                      "name=\"view_notify_msg_font_color\" value=\"1,2,3\"");
        bytes.replace("name=\"view_notify_msg_font_bold\" value=\"true\"",
                      "name=\"view_notify_msg_font_bold\" value=\"false\"");
        bytes.replace("name=\"view_sender_text_msg_font_italic\" value=\"false\"",
                      "name=\"view_sender_text_msg_font_italic\" value=\"true\"");
        bytes.replace("name=\"view_sender_text_msg_font_strikeout\" value=\"false\"",
                      "name=\"view_sender_text_msg_font_strikeout\" value=\"true\"");
        bytes.replace("name=\"view_sender_text_warning_msg_font_face\" value=\"굴림\"",
                      "name=\"view_sender_text_warning_msg_font_face\" value=\"\"");
        bytes.replace("name=\"view_sender_text_warning_msg_font_underline\" value=\"false\"",
                      "name=\"view_sender_text_warning_msg_font_underline\" value=\"true\"");
        // The error lines' font is not in this skin at all.
        return withoutLinesHolding(bytes, "view_sender_text_error_msg_font_");
    });
    ASSERT_TRUE(skin);
    QString error;
    ASSERT_TRUE(view.ReadSkinViewWndInfo(skin, QStringLiteral("01"), error)) << error.toStdString();

    EXPECT_EQ(view.NotifyFormat().fontFamilies().toStringList().value(0), text("돋움"));
    EXPECT_EQ(view.NotifyFormat().foreground().color(), QColor(1, 2, 3));
    EXPECT_EQ(view.NotifyFormat().fontWeight(), QFont::Normal);
    // Missing: the defaults stand.
    EXPECT_EQ(view.ErrorFormat().foreground().color(), QColor(128, 0, 0));
    EXPECT_EQ(view.ErrorFormat().fontFamilies().toStringList().value(0), text("굴림"));
    EXPECT_EQ(view.ErrorFormat().fontWeight(), QFont::Normal);
    // An empty face keeps the face; the effects read are taken.
    EXPECT_EQ(view.WarningFormat().fontFamilies().toStringList().value(0), text("굴림"));
    EXPECT_TRUE(view.WarningFormat().fontUnderline());
    EXPECT_TRUE(view.SenderTextFormat().fontItalic());
    EXPECT_TRUE(view.SenderTextFormat().fontStrikeOut());
    EXPECT_FALSE(view.SenderTextFormat().fontUnderline());
    EXPECT_EQ(view.SenderTextFormat().foreground().color(), QColor(84, 84, 84));
}

TEST_F(WhisperViewAloneTest, SkinWithoutViewKeysOrParticipantPicturesIsRefused) {
    const struct {
        const char* removed;
    } cases[] = {{"view_offset_lt"}, {"iul_small_frame_picture_image_file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        QWidget parent;
        CWhisperView view({QStringLiteral("kimmj")}, nullptr);
        ASSERT_TRUE(view.Create(&parent));
        const SkinDocumentPtr skin = shippedSkinWith(
            [&](QByteArray bytes) { return withoutLinesHolding(bytes, c.removed); });
        ASSERT_TRUE(skin);
        QString error;
        EXPECT_FALSE(view.ReadSkinViewWndInfo(skin, QStringLiteral("01"), error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(WhisperViewAloneTest, AnInChatFileFindsItsPlaceOnlyWhenTheChatKnowsIt) {
    CWhisperView view({QStringLiteral("kimmj"), QStringLiteral("leesy")}, nullptr);
    CTFOWAgent& registry = view.GetTfowAgent();
    registry.AddTransfer(registry.NewBatchId(), QStringLiteral("leesy"), 7, 3,
                         QStringLiteral("/tmp/in/"), QStringLiteral("plan.txt"), 120, 2, true,
                         nullptr);
    const auto ask = [](const char* peer, int number, int sequence, std::uint32_t connection) {
        _tagTFOWReceivePath record;
        record.nTransferId = connection;
        record.strSenderId = QString::fromLatin1(peer);
        record.nFileNumber = number;
        record.nSequenceIndex = sequence;
        record.strFolder = QStringLiteral("unchanged");
        return record;
    };
    const struct {
        const char* peer;
        int number;
        int sequence;
    } unknown[] = {{"leesy", 7, 1}, {"leesy", 8, 2}, {"parkjh", 7, 2}};
    for (const auto& u : unknown) {
        SCOPED_TRACE(u.peer);
        _tagTFOWReceivePath record = ask(u.peer, u.number, u.sequence, 0x10000005);
        EXPECT_FALSE(view.GetTfowReceivePath(record));
    }
    _tagTFOWReceivePath early = ask("leesy", 7, 2, 0x10000005);
    EXPECT_FALSE(view.GetTfowReceivePath(early)) << "the file is not accepted yet";
    EXPECT_EQ(early.strFolder, QStringLiteral("unchanged"));
    _tagTFOWFileData entry;
    EXPECT_FALSE(registry.GetTransferByClientSocket(TransferSide::Service, 0x10000005, entry));
    ASSERT_TRUE(registry.StampWaiting(QStringLiteral("leesy"), 3));

    _tagTFOWReceivePath record = ask("leesy", 7, 2, 0x10000005);
    ASSERT_TRUE(view.GetTfowReceivePath(record));
    EXPECT_EQ(record.strFolder, QStringLiteral("/tmp/in/"));
    EXPECT_EQ(record.strFileName, QStringLiteral("plan.txt"));
    // What was offered, and that the user agreed to replace a file there.
    EXPECT_EQ(record.nFileSize, 120u);
    EXPECT_TRUE(record.bReplaceExisting);
    // The incoming connection is the receiving side's.
    ASSERT_TRUE(registry.GetTransferByClientSocket(TransferSide::Service, 0x10000005, entry));
    EXPECT_EQ(entry.nFileNumber, 7);
    EXPECT_FALSE(registry.GetTransferByClientSocket(TransferSide::Client, 0x10000005, entry));
    _tagTFOWReceivePath late = ask("leesy", 7, 2, 0x10000006);
    EXPECT_FALSE(view.GetTfowReceivePath(late)) << "a file that arrives already is not taken over";

    // Accepted without the question: a name taken meanwhile is not replaced.
    registry.AddTransfer(registry.NewBatchId(), QStringLiteral("leesy"), 9, 4,
                         QStringLiteral("/tmp/in/"), QStringLiteral("other.txt"), 5, 3, false,
                         nullptr);
    ASSERT_TRUE(registry.StampWaiting(QStringLiteral("leesy"), 4));
    _tagTFOWReceivePath unasked = ask("leesy", 9, 3, 0x10000007);
    ASSERT_TRUE(view.GetTfowReceivePath(unasked));
    EXPECT_EQ(unasked.nFileSize, 5u);
    EXPECT_FALSE(unasked.bReplaceExisting);
}

// --- with the client logged in ---

class WhisperViewChatTest : public chattest::ChatServerTest {
protected:
    QStringList backups() const {
        return QDir(MessageDataFolder() + QStringLiteral("WhisperBackup/kimmj"))
            .entryList(QDir::Files, QDir::Name);
    }
    void show(CWhisperView& view, const QString& shown) {
        view.GetOutputView()->setPlainText(shown);
    }
    void save(CWhisperView& view) {
        platform::sendMessage(view.handle(), platform::WM_COMMAND,
                              static_cast<std::uintptr_t>(chat::kSaveCommand), 0);
    }
    platform::PromptRequest lastBox() const {
        const QList<platform::PromptRequest> boxes = prompts.requests();
        return boxes.isEmpty() ? platform::PromptRequest() : boxes.last();
    }
};

TEST_F(WhisperViewChatTest, NothingButTheStartNoticeIsNotSaved) {
    ASSERT_TRUE(LogIn());
    CWhisperView* view = ViewOf(OpenChat({chattest::kPeerId}));
    ASSERT_NE(view, nullptr);
    for (const char* shown :
         {"", "[알림] 대화가 시작되었습니다.", "[알림] 대화가 시작되었습니다.\n\n"}) {
        SCOPED_TRACE(shown);
        show(*view, text(shown));
        const qsizetype before = prompts.requests().size();
        save(*view);
        ASSERT_EQ(prompts.requests().size(), before + 1);
        EXPECT_EQ(lastBox().text, text("화면에 표시된 내용이 없습니다."));
        EXPECT_EQ(lastBox().icon, platform::PromptIcon::Warning);
        EXPECT_EQ(lastBox().caption, QStringLiteral("Tessaly"));
        EXPECT_TRUE(backups().isEmpty());
        EXPECT_TRUE(view->GetBackupPath().isEmpty());
    }
}

TEST_F(WhisperViewChatTest, AChatSavesIntoOneBackupFileAndAnotherChatIntoItsOwn) {
    ASSERT_TRUE(LogIn());
    CWhisperView* first = ViewOf(OpenChat({chattest::kPeerId}));
    CWhisperView* second = ViewOf(OpenChat({chattest::kOnlinePeerId}));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    show(*first, text("[알림] 대화가 시작되었습니다.\n김민준: 안녕하세요"));
    save(*first);
    EXPECT_EQ(lastBox().text, text("저장되었습니다. 메시지 사서함에서 확인하실 수 있습니다."));
    EXPECT_EQ(lastBox().icon, platform::PromptIcon::Information);
    const QString path = first->GetBackupPath();
    ASSERT_FALSE(path.isEmpty());
    // "<folder><seconds since 1970><sequence 00-99>.wb" in the own user's
    // backup folder.
    const QFileInfo file(path);
    EXPECT_EQ(
        file.absolutePath() + u'/',
        QFileInfo(MessageDataFolder() + QStringLiteral("WhisperBackup/kimmj/")).absoluteFilePath());
    EXPECT_TRUE(
        file.fileName().contains(QRegularExpression(QStringLiteral("^[0-9]+[0-9]{2}\\.wb$"))))
        << file.fileName().toStdString();
    ASSERT_TRUE(file.exists());
    const qint64 firstSize = file.size();

    show(*first, text("[알림] 대화가 시작되었습니다.\n김민준: 안녕하세요\n이서연: 네, 반갑습니다"));
    save(*first);
    EXPECT_EQ(first->GetBackupPath(), path);
    EXPECT_GT(QFileInfo(path).size(), firstSize);
    EXPECT_EQ(backups().size(), 1);

    show(*second, text("정도현: 회의 자료 보냈습니다"));
    save(*second);
    EXPECT_EQ(lastBox().icon, platform::PromptIcon::Information);
    EXPECT_NE(second->GetBackupPath(), path);
    EXPECT_EQ(backups().size(), 2);
}

TEST_F(WhisperViewChatTest, ABackupThatCannotBeWrittenIsReportedAsAFailure) {
    ASSERT_TRUE(LogIn());
    CWhisperView* view = ViewOf(OpenChat({chattest::kPeerId}));
    ASSERT_NE(view, nullptr);
    // A file where the backup folder would be: no folder can be made there.
    QFile blocker(MessageDataFolder() + QStringLiteral("WhisperBackup"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    show(*view, text("김민준: 안녕하세요"));
    save(*view);
    const platform::PromptRequest box = lastBox();
    EXPECT_EQ(box.text, text("대화 내용을 저장하지 못했습니다."));
    EXPECT_EQ(box.icon, platform::PromptIcon::Error);
    EXPECT_EQ(box.caption, QStringLiteral("Tessaly"));
    for (const platform::PromptRequest& shown : prompts.requests())
        EXPECT_NE(shown.text, text("저장되었습니다. 메시지 사서함에서 확인하실 수 있습니다."));
}

TEST_F(WhisperViewChatTest, AClosedChatLeavesTheMainViewsChats) {
    ASSERT_TRUE(LogIn());
    CWhisperFrameWnd* chat = OpenChat({chattest::kPeerId}, QStringLiteral("77kimmj"));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(ViewOf(chat)->GetChatKey(), QStringLiteral("77kimmj"));
    EXPECT_NE(mainView->Whispers().FindWhisperFrame(QStringLiteral("77kimmj")), nullptr);
    // A message half sent in pieces goes with the chat.
    ViewOf(chat)->m_mapSendChain[QStringLiteral("RTF1")].pieces = {"a", "b"};
    CloseChat(chat);
    EXPECT_EQ(mainView->Whispers().FindWhisperFrame(QStringLiteral("77kimmj")), nullptr);
    EXPECT_EQ(mainView->Whispers().FindWhisperView(QStringLiteral("77kimmj")), nullptr);
}

TEST_F(WhisperViewChatTest, EditCommandsGoToTheInputWhicheverControlHasTheFocus) {
    ASSERT_TRUE(LogIn());
    CWhisperFrameWnd* chat = OpenChat({chattest::kPeerId});
    CWhisperView* view = ViewOf(chat);
    ASSERT_NE(view, nullptr);
    CRichEditCtrlEx* input = view->GetInputEdit();
    COutputChatEditView* output = view->GetOutputView();
    show(*view, text("출력 내용"));
    output->selectAll();
    output->setFocus();

    QApplication::clipboard()->setText(text("붙여 넣을 글"));
    platform::sendMessage(view->handle(), platform::WM_COMMAND,
                          static_cast<std::uintptr_t>(chat::kEditPasteCommand), 0);
    EXPECT_EQ(input->toPlainText(), text("붙여 넣을 글"));
    EXPECT_EQ(output->toPlainText(), text("출력 내용"));

    input->selectAll();
    output->setFocus();
    platform::sendMessage(view->handle(), platform::WM_COMMAND,
                          static_cast<std::uintptr_t>(chat::kEditCutCommand), 0);
    EXPECT_EQ(input->toPlainText(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), text("붙여 넣을 글"));

    platform::sendMessage(view->handle(), platform::WM_COMMAND,
                          static_cast<std::uintptr_t>(chat::kEditUndoCommand), 0);
    EXPECT_EQ(input->toPlainText(), text("붙여 넣을 글"));
    EXPECT_EQ(output->toPlainText(), text("출력 내용"));
}

}  // namespace
