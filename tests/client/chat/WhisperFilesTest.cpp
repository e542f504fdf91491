// Files offered inside a chat, against the local messenger server: the
// offer's packet, controls and words for one and several recipients, the
// size and count limits, names that cannot be offered or received, the
// receiver's answers (accept, save under another name, the overwrite
// question), ends on either side with their packets and summaries, packets
// of peers that match no offer, and files dropped on the view.
#include <memory>
#include <vector>

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QUrl>

#include <gtest/gtest.h>

#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ChatConstants.h"
#include "client/chat/ParticipantLabels.h"
#include "client/chat/TfowControlFactory.h"
#include "client/chat/TfowOfferText.h"
#include "client/chat/TfowTextObject.h"
#include "client/transfer/CTFOWAgent.h"
#include "client/transfer/CTfowFileConfirmDlg.h"
#include "core/CDBEmulator.h"
#include "core/FormatUserDisplayName.h"
#include "platform/Cp949Codec.h"
#include "tests/client/chat/ChatTestSupport.h"
#include "tests/client/transfer/TransferTestSupport.h"

namespace {

using chattest::kOnlinePeerId;
using chattest::kOwnId;
using chattest::kPeerId;
using chattest::text;

// A control that records what the view asks of it.
class RecordingControl final : public ITFOWCtrl {
public:
    explicit RecordingControl(int rows) : rows(rows) {}
    void Initialize(const QString& name, int m, const QString& text) override {
        peerName = name;
        mode = m;
        description = text;
    }
    void StartTransmission(int sequence) override {
        calls << QStringLiteral("start %1").arg(sequence);
    }
    void UpdateTransmission(int sequence, int percent) override {
        calls << QStringLiteral("progress %1 %2").arg(sequence).arg(percent);
    }
    void TransmissionCompleted(int sequence, int value) override {
        calls << QStringLiteral("completed %1 %2").arg(sequence).arg(value);
    }
    void Update(int sequence, const QString& name) override {
        calls << QStringLiteral("update %1 %2").arg(sequence).arg(name);
    }

    int rows;
    QString peerName;
    int mode = -1;
    QString description;
    QStringList calls;
};

struct Word {
    int kind;
    QString user;
    int value;
    QStringList words;
    bool operator==(const Word&) const = default;
};

void PrintTo(const Word& w, std::ostream* os) {
    *os << w.kind << " " << w.user.toStdString() << " " << w.value << " "
        << w.words.join(u',').toStdString();
}

class WhisperFilesTest : public chattest::ChatServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ChatServerTest::SetUp());
        ASSERT_TRUE(saveFolder.isValid());
        setting("MessengerAppInfo", "TFOW_FILE_PATH", saveFolder.path());
        chat::SetTfowControlFactory([this](COutputChatEditView&, int rows) {
            auto control = std::make_shared<RecordingControl>(rows);
            controls.push_back(control);
            return control;
        });
        ASSERT_TRUE(LogIn());
    }
    void TearDown() override {
        chat::SetTfowControlFactory({});
        ChatServerTest::TearDown();
    }

    // A new chat; the one opened before is closed, so that a chat with the
    // same peers is not reused.
    CWhisperView* Open(const QStringList& peers) {
        if (current != nullptr)
            CloseChat(current);
        current = OpenChat(peers);
        CWhisperView* view = ViewOf(current);
        if (view != nullptr)
            view->GetOutputView()->clear();
        return view;
    }

    static std::vector<CWhisperView::OfferItem> Items(const QStringList& names,
                                                      std::uint64_t size = 10) {
        std::vector<CWhisperView::OfferItem> items;
        for (const QString& name : names)
            items.push_back({QStringLiteral("/srv/share/"), name, size});
        return items;
    }

    // The fields of the packets of `command` the client sent, "\f" cut off.
    std::vector<QStringList> Packets(const QByteArray& command) const {
        std::vector<QStringList> packets;
        for (const QByteArray& packet : server->packetsReceived(session, {command}))
            packets.push_back(platform::Cp949Codec::decode(packet.chopped(1)).split(u'\t'));
        return packets;
    }
    // The packets of `command` sent after `from` bytes, up to a marker.
    std::vector<QStringList> PacketsAfter(qsizetype from, const QByteArray& command) {
        std::vector<QStringList> packets;
        for (const QByteArray& packet : SentBeforeMarker(from).split('\f')) {
            if (packet.startsWith(command + '\t'))
                packets.push_back(platform::Cp949Codec::decode(packet).split(u'\t'));
        }
        return packets;
    }

    static QString Output(CWhisperView& view) { return view.GetOutputView()->toPlainText(); }
    static std::vector<Word> Words(CWhisperView& view) {
        std::vector<Word> words;
        for (const chat::ActionLink& link : view.GetActionLinks().Records()) {
            QStringList texts;
            for (const chat::ActionLinkRange& range : link.ranges)
                texts << range.word;
            words.push_back({link.kind, link.user, link.value, texts});
        }
        return words;
    }
    static int LinkId(CWhisperView& view, int kind, int index) {
        int seen = 0;
        for (const chat::ActionLink& link : view.GetActionLinks().Records()) {
            if (link.kind == kind && link.value == -1 && seen++ == index)
                return link.id;
        }
        return -1;
    }
    static QString DetailName(const QString& id) {
        QString name;
        GetUserDetailName(ReadParticipantEntry(id).nameText, name);
        return name.isEmpty() ? id : name;
    }
    static QString Header(const QString& id) {
        return FormatUserDisplayName(ReadParticipantEntry(id).nameText) +
               text(
                   " 님이 파일을 전송합니다. 대화중 발송한 파일은 메시지 사서함에 남지 "
                   "않습니다.");
    }

    // A peer's offer of `names` (numbers 7, 8, ..., sequences 1, 2, ...).
    static void Receive(CWhisperView& view, const QStringList& names,
                        const QString& peer = kPeerId) {
        std::vector<WhisperOfferedFile> files;
        for (qsizetype at = 0; at < names.size(); ++at)
            files.push_back({int(7 + at), names[at], std::uint64_t(100 + at), int(1 + at)});
        view.OnFileTransferOffered(peer, files);
    }

    QTemporaryDir saveFolder;
    std::vector<std::shared_ptr<RecordingControl>> controls;
    QPointer<CWhisperFrameWnd> current;
};

// --- offers made ---

TEST_F(WhisperFilesTest, OneRecipientGetsOnePacketAControlAndACancelWordPerFile) {
    CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("MAX_FILE:0"));
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    view->OfferFiles({kPeerId},
                     {{"/srv/share/", "a.txt", 10}, {"/srv/share/", "big.iso", 5000000000}});

    ASSERT_TRUE(WaitForPacket("TFOW_Request"));
    const auto requests = Packets("TFOW_Request");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0],
              (QStringList{"TFOW_Request", kPeerId, "1::a.txt::10::1|2::big.iso::5000000000::2",
                           view->GetChatKey()}));
    // The chat is announced first, once.
    ASSERT_EQ(Packets("WhisperJoin").size(), 1u);
    EXPECT_TRUE(view->m_bJoinSent);

    EXPECT_TRUE(Output(*view).contains(Header(kOwnId))) << Output(*view).toStdString();
    EXPECT_TRUE(Output(*view).contains(text("  취소 ")));
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0]->rows, 2);
    EXPECT_EQ(controls[0]->mode, 1);
    EXPECT_EQ(controls[0]->peerName, DetailName(kPeerId));
    EXPECT_EQ(controls[0]->description, "a.txt:10:1");
    EXPECT_EQ(controls[1]->description, "big.iso:5000000000:2");

    const std::vector<Word> expected = {{9, kPeerId, -1, {text("취소")}},
                                        {9, kPeerId, -1, {text("취소")}},
                                        {9, "1", 1, {text("모두 취소")}}};
    EXPECT_EQ(Words(*view), expected);
    _tagTFOWFileData entry;
    ASSERT_TRUE(view->GetTfowAgent().GetTransfer3(TfowRole::Sending, kPeerId, 2, 2, entry));
    EXPECT_EQ(entry.nFileSize, 5000000000u);
    EXPECT_EQ(entry.strFolder, "/srv/share/");
    EXPECT_EQ(entry.nBatchId, 1);
    EXPECT_EQ(entry.pControl.get(), controls[1].get());
}

TEST_F(WhisperFilesTest, RecipientsAndFilesDecideControlsRowsAndTheCancelAllWord) {
    struct Case {
        QStringList recipients;
        QStringList files;
        int controls;
        int rows;
        bool cancelAll;
        std::vector<QString> payloads;  // per recipient
    };
    const Case cases[] = {
        {{kPeerId}, {"a"}, 1, 2, false, {"1::a::10::1"}},
        {{kPeerId, kOnlinePeerId}, {"a"}, 2, 2, true, {"1::a::10::1", "2::a::10::2"}},
        {{kPeerId, kOnlinePeerId},
         {"a", "b"},
         2,
         1,
         true,
         {"1::a::10::1|1::b::10::2", "2::a::10::3|2::b::10::4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipients.join(u',').toStdString() + " / " +
                     c.files.join(u',').toStdString());
        controls.clear();
        CWhisperView* view = Open({kPeerId, kOnlinePeerId});
        ASSERT_NE(view, nullptr);
        const qsizetype from = Sent().size();
        view->OfferFiles(c.recipients, Items(c.files));
        const auto requests = PacketsAfter(from, "TFOW_Request");
        ASSERT_EQ(requests.size(), c.payloads.size());
        for (std::size_t at = 0; at < requests.size(); ++at) {
            EXPECT_EQ(requests[at][1], c.recipients[qsizetype(at)]);
            EXPECT_EQ(requests[at][2], c.payloads[at]);
        }
        ASSERT_EQ(int(controls.size()), c.controls);
        for (const auto& control : controls)
            EXPECT_EQ(control->rows, c.rows);
        if (c.recipients.size() > 1 && c.files.size() > 1)
            EXPECT_EQ(controls[1]->description, "a:10:3::b:10:4");
        bool hasCancelAll = false;
        for (const Word& w : Words(*view))
            hasCancelAll = hasCancelAll || w.words == QStringList{text("모두 취소")};
        EXPECT_EQ(hasCancelAll, c.cancelAll);
        EXPECT_EQ(Output(*view).contains(text("모두 취소")), c.cancelAll);
    }
}

// The words' spacing and lines as the user reads them (the controls are
// drawn apart from the text here).
TEST_F(WhisperFilesTest, OffersAreLaidOutWordForWord) {
    const QString mine = u'\n' + Header(kOwnId) + u'\n';
    const QString theirs = u'\n' + Header(kPeerId) + u'\n';
    const QString three = text("  수락  다른 이름으로 저장  거절 ");
    const struct {
        const char* what;
        QStringList recipients;  // none: the peer offers to me
        QStringList files;
        QString output;
    } cases[] = {
        {"one recipient, one file", {kPeerId}, {"a"}, mine + text("    취소 ")},
        {"one recipient, two files",
         {kPeerId},
         {"a", "b"},
         mine + text("    취소 \n    취소 \n  모두 취소 ")},
        {"two recipients, one file",
         {kPeerId, kOnlinePeerId},
         {"a"},
         mine + text("   취소 \n   취소 \n  모두 취소 ")},
        {"two recipients, two files",
         {kPeerId, kOnlinePeerId},
         {"a", "b"},
         mine + text("   취소 \n   취소 \n  모두 취소 ")},
        {"one file offered to me", {}, {"a"}, theirs + QStringLiteral("  \n") + three},
        {"two files offered to me",
         {},
         {"a", "b"},
         theirs + QStringLiteral("  \n") + three + QStringLiteral("\n  \n") + three +
             text("\n  모두 수락 모두 거절 ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWhisperView* view = Open({kPeerId, kOnlinePeerId});
        ASSERT_NE(view, nullptr);
        if (c.recipients.isEmpty())
            Receive(*view, c.files);
        else
            view->OfferFiles(c.recipients, Items(c.files));
        EXPECT_EQ(Output(*view), c.output) << Output(*view).toStdString();
    }
}

TEST_F(WhisperFilesTest, TheServersSizeLimitRemovesLargerFilesWithAMessage) {
    struct Case {
        const char* setting;
        QStringList offered;
    };
    const Case cases[] = {
        {"MAX_FILE:0", {"exact", "larger"}},
        {"MAX_FILE:", {"exact", "larger"}},
        {"MAX_FILE:many", {"exact", "larger"}},
        {"MAX_FILE:1", {"exact"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        CDBEmulator::Instance().AddConfigurationInfo(QString::fromLatin1(c.setting));
        CWhisperView* view = Open({kPeerId});
        ASSERT_NE(view, nullptr);
        const qsizetype asked = prompts.requests().size();
        const qsizetype from = Sent().size();
        view->OfferFiles({kPeerId}, {{"/d/", "exact", 1048576}, {"/d/", "larger", 1048577}});
        const auto requests = PacketsAfter(from, "TFOW_Request");
        ASSERT_EQ(requests.size(), 1u);
        QStringList names;
        for (const QString& part : requests[0][2].split(u'|'))
            names << part.split(QStringLiteral("::"))[1];
        EXPECT_EQ(names, c.offered);
        const bool refused = c.offered.size() == 1;
        ASSERT_EQ(prompts.requests().size(), asked + (refused ? 1 : 0));
        if (refused) {
            const platform::PromptRequest box = prompts.lastRequest();
            EXPECT_EQ(box.icon, platform::PromptIcon::Error);
            EXPECT_EQ(box.caption, "Tessaly");
            EXPECT_EQ(box.text, text("다음 파일(들)은 한번에 전송 가능한 최대 파일 용량을 초과하여 "
                                     "전송하실 수 없습니다.\r\n\r\n/d/larger"));
        }
    }
}

TEST_F(WhisperFilesTest, FiftyFilesAreOfferedFiftyOneAreNot) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    QStringList names;
    for (int n = 0; n < 51; ++n)
        names << QStringLiteral("f%1").arg(n);

    qsizetype from = Sent().size();
    view->OfferFiles({kPeerId}, Items(names));
    EXPECT_TRUE(PacketsAfter(from, "TFOW_Request").empty());
    EXPECT_TRUE(
        Output(*view).endsWith(text("[알림] 보내는 파일이 너무 많습니다. 나누어서 보내십시오.")));
    EXPECT_TRUE(controls.empty());
    EXPECT_FALSE(view->m_bJoinSent);

    names.removeLast();
    from = Sent().size();
    view->OfferFiles({kPeerId}, Items(names));
    const auto requests = PacketsAfter(from, "TFOW_Request");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0][2].split(u'|').size(), 50);
    EXPECT_EQ(controls.size(), 50u);
}

TEST_F(WhisperFilesTest, NamesHoldingSeparatorsAreRefusedAndTheOthersOffered) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    const qsizetype from = Sent().size();
    view->OfferFiles({kPeerId}, Items({"a:b.txt", "ok.txt", "x|y", "tab\there"}));
    const auto requests = PacketsAfter(from, "TFOW_Request");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0][2], "1::ok.txt::10::1");
    EXPECT_TRUE(Output(*view).contains(
        text("[알림] 다음 파일(들)은 이름에 ':', '|' 또는 제어 문자가 있어 전송하실 수 "
             "없습니다.\n/srv/share/a:b.txt\n/srv/share/x|y\n/srv/share/tab\there")))
        << Output(*view).toStdString();
}

TEST_F(WhisperFilesTest, TheRealControlIsInsertedIntoTheOutput) {
    chat::SetTfowControlFactory({});
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    view->OfferFiles({kPeerId}, Items({"a", "b"}));
    int objects = 0;
    for (QTextBlock block = view->GetOutputView()->document()->begin(); block.isValid();
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().objectType() == TfowTextObject::kObjectType)
                ++objects;
        }
    }
    EXPECT_EQ(objects, 2);
    _tagTFOWFileData entry;
    ASSERT_TRUE(view->GetTfowAgent().GetTransfer3(TfowRole::Sending, kPeerId, 1, 1, entry));
    EXPECT_TRUE(entry.pControl);
}

// --- offers received ---

TEST_F(WhisperFilesTest, AReceivedOfferShowsTheThreeWordsPerFileAndTheBatchWords) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    Receive(*view, {"a.txt", "b.txt"});

    EXPECT_TRUE(Output(*view).contains(Header(kPeerId)));
    EXPECT_TRUE(Output(*view).contains(text("  수락  다른 이름으로 저장  거절 ")));
    EXPECT_TRUE(Output(*view).contains(text("  모두 수락 모두 거절 ")));
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0]->mode, 0);
    EXPECT_EQ(controls[0]->rows, 2);
    EXPECT_EQ(controls[1]->description, "b.txt:101:2");
    const QStringList three = {text("수락"), text("다른 이름으로 저장"), text("거절")};
    const std::vector<Word> expected = {{10, kPeerId, -1, three},
                                        {10, kPeerId, -1, three},
                                        {10, "1", 1, {text("모두 수락"), text("모두 거절")}}};
    EXPECT_EQ(Words(*view), expected);
    _tagTFOWFileData entry;
    ASSERT_TRUE(view->GetTfowAgent().GetTransfer(kPeerId, LinkId(*view, 10, 1), entry));
    EXPECT_EQ(entry.nFileNumber, 8);
    EXPECT_EQ(entry.nSequenceIndex, 2);
    EXPECT_EQ(QDir::cleanPath(entry.strFolder), QDir::cleanPath(saveFolder.path()));
}

TEST_F(WhisperFilesTest, AnOfferOfSomebodyOutsideTheChatIsIgnored) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    const qsizetype from = Sent().size();
    Receive(*view, {"a.txt"}, kOnlinePeerId);
    Receive(*view, {"a.txt"}, kOwnId);
    EXPECT_TRUE(Output(*view).isEmpty());
    EXPECT_TRUE(view->GetActionLinks().Records().empty());
    EXPECT_TRUE(PacketsAfter(from, "TFOW_Exit").empty());
}

// A peer's client offers at most 50 files at once, as this one does: a
// larger offer is refused whole before anything of it is shown or answered
// (each file would take a control and words), and the log names the peer
// and the count, not the files.
TEST_F(WhisperFilesTest, AReceivedOfferOfMoreThanFiftyFilesIsRefusedWhole) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    transfer::test::LogFileCapture log;
    const qsizetype from = Sent().size();
    QStringList names;
    for (int at = 0; at < chat::kMaxOfferedFiles + 1; ++at)
        names << QStringLiteral("secret-%1.txt").arg(at);
    Receive(*view, names);
    // Names that would be refused one by one do not make it answer either.
    Receive(*view, QStringList(chat::kMaxOfferedFiles + 1, QStringLiteral("../up.txt")));
    EXPECT_TRUE(Output(*view).isEmpty());
    EXPECT_TRUE(controls.empty());
    EXPECT_TRUE(view->GetActionLinks().Records().empty());
    EXPECT_TRUE(PacketsAfter(from, "TFOW_Exit").empty());
    const QByteArray text = log.contents();
    EXPECT_EQ(
        text.count("an offer of " + QByteArray::number(chat::kMaxOfferedFiles + 1) + " files"), 2)
        << text.toStdString();
    EXPECT_TRUE(text.contains(kPeerId.toLatin1()));
    EXPECT_FALSE(text.contains("secret"));

    names.removeLast();
    Receive(*view, names);
    EXPECT_EQ(controls.size(), std::size_t(chat::kMaxOfferedFiles));
}

TEST_F(WhisperFilesTest, NamesThatLeaveTheSaveFolderAreRefusedAtOnce) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    const qsizetype from = Sent().size();
    // Numbers 7.., sequences 1..: only "fine.txt" (number 10, sequence 4)
    // is shown.
    Receive(*view, {"../up.txt", "a/b", "..", "fine.txt", ".", "bell\x07", "back\\slash"});
    const auto exits = PacketsAfter(from, "TFOW_Exit");
    std::vector<QString> told;
    for (const QStringList& exit : exits)
        told.push_back(exit[2]);
    EXPECT_EQ(told, (std::vector<QString>{"10::7::1", "10::8::2", "10::9::3", "10::11::5",
                                          "10::12::6", "10::13::7"}));
    for (const QStringList& exit : exits) {
        EXPECT_EQ(exit[1], kPeerId);
        EXPECT_EQ(exit[3], view->GetChatKey());
        EXPECT_EQ(exit[4], "");
    }
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0]->description, "fine.txt:103:4");
    ASSERT_EQ(view->GetActionLinks().Records().size(), 1u);  // no batch words for one file
    EXPECT_EQ(view->GetTfowAgent().GetLinkId(kPeerId, 7, 1), -1);
    EXPECT_NE(view->GetTfowAgent().GetLinkId(kPeerId, 10, 4), -1);
}

// --- answers ---

TEST_F(WhisperFilesTest, AcceptingStartsTheFileAndLeavesTheSingleWordCancel) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    Receive(*view, {"a.txt", "b.txt"});
    // An offer of mine still waiting for its answer is no part of that
    // offer's batch words.
    view->OfferFiles({kPeerId}, Items({"mine.txt"}));
    const int first = LinkId(*view, 10, 0);
    const int second = LinkId(*view, 10, 1);
    const qsizetype from = Sent().size();

    view->AcceptTfowFile(10, kPeerId, first, QString());
    _tagTFOWFileData entry;
    ASSERT_TRUE(view->GetTfowAgent().GetTransfer(kPeerId, first, entry));
    EXPECT_TRUE(entry.bWaiting);
    EXPECT_EQ(entry.strFileName, "a.txt");
    EXPECT_EQ(controls[0]->calls, (QStringList{"update 1 a.txt", "start 1"}));
    EXPECT_EQ(Words(*view)[0], (Word{10, kPeerId, -1, {text("취소")}}));
    // The other file still waits: the batch words stay.
    EXPECT_TRUE(Output(*view).contains(text("모두 수락 모두 거절")));
    EXPECT_EQ(Output(*view).count(text("수락  다른 이름으로 저장  거절")), 1);

    // A second click on the same file does nothing more.
    view->AcceptTfowFile(10, kPeerId, first, QString());
    view->AcceptTfowFile(10, kPeerId, second, QString());
    const auto accepts = PacketsAfter(from, "TFOW_RequestAccept");
    ASSERT_EQ(accepts.size(), 2u);
    EXPECT_EQ(accepts[0],
              (QStringList{"TFOW_RequestAccept", kPeerId, "7", "1", view->GetChatKey()}));
    EXPECT_EQ(accepts[1][2], "8");
    EXPECT_EQ(accepts[1][3], "2");
    EXPECT_FALSE(Output(*view).contains(text("모두 수락")));
    EXPECT_EQ(view->GetActionLinks().Records().size(), 3u);
}

TEST_F(WhisperFilesTest, AcceptingAFileTheRegistryNoLongerHoldsOnlyRemovesItsWords) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    Receive(*view, {"a.txt"});
    const int link = LinkId(*view, 10, 0);
    view->GetTfowAgent().FinishTransfer(kPeerId, link, false, false);
    const qsizetype from = Sent().size();

    view->AcceptTfowFile(10, kPeerId, link, QString());
    EXPECT_TRUE(view->GetActionLinks().Records().empty());
    EXPECT_FALSE(Output(*view).contains(text("수락")));
    EXPECT_TRUE(PacketsAfter(from, "TFOW_RequestAccept").empty());
    EXPECT_TRUE(controls[0]->calls.isEmpty());
}

TEST_F(WhisperFilesTest, SavingUnderAnotherNameUsesTheChosenPath) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    QTemporaryDir other;
    QString shownFolder;
    QString shownName;
    CWhisperView::FileDialogs dialogs;
    dialogs.chooseSavePath = [&](QWidget*, const QString& folder, const QString& name) {
        shownFolder = folder;
        shownName = name;
        return other.filePath(QStringLiteral("renamed.txt"));
    };
    view->SetFileDialogs(dialogs);
    Receive(*view, {"a.txt"});
    const int link = LinkId(*view, 10, 0);

    view->SaveTfowFileAs(kPeerId, link);
    EXPECT_EQ(QDir::cleanPath(shownFolder), QDir::cleanPath(saveFolder.path()));
    EXPECT_EQ(shownName, "a.txt");
    EXPECT_EQ(view->GetTfowAgent().GetFolder(kPeerId, link), other.path() + u'/');
    EXPECT_EQ(view->GetTfowAgent().GetFileName(kPeerId, link), "renamed.txt");
    EXPECT_EQ(controls[0]->calls, (QStringList{"update 1 renamed.txt", "start 1"}));
    ASSERT_TRUE(WaitForPacket("TFOW_RequestAccept"));
}

TEST_F(WhisperFilesTest, AnExistingFileIsOnlyReplacedOrAvoidedAfterTheQuestion) {
    QFile existing(QDir(saveFolder.path()).filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    struct Case {
        int answer;
        bool overwrite;
        QString chosen;
        bool accepted;
        QString name;
    };
    const Case cases[] = {
        {CTfowFileConfirmDlg::kIdCancel, false, {}, false, "a.txt"},
        {CTfowFileConfirmDlg::kIdOk, true, {}, true, "a.txt"},
        {CTfowFileConfirmDlg::kIdOk, false, saveFolder.filePath("b.txt"), true, "b.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer * 10 + c.overwrite);
        CWhisperView* view = Open({kPeerId});
        ASSERT_NE(view, nullptr);
        int asked = 0;
        CWhisperView::FileDialogs dialogs;
        dialogs.confirmOverwrite = [&](QWidget*, const QString& folder, const QString& name,
                                       bool& overwrite, QString& path) {
            ++asked;
            EXPECT_EQ(folder + name, existing.fileName());
            overwrite = c.overwrite;
            path = c.chosen;
            return c.answer;
        };
        view->SetFileDialogs(dialogs);
        Receive(*view, {"a.txt"});
        const int link = LinkId(*view, 10, 0);
        const qsizetype from = Sent().size();
        view->AcceptTfowFile(10, kPeerId, link, QString());
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(PacketsAfter(from, "TFOW_RequestAccept").size(), c.accepted ? 1u : 0u);
        _tagTFOWFileData entry;
        ASSERT_TRUE(view->GetTfowAgent().GetTransfer(kPeerId, link, entry));
        EXPECT_EQ(entry.bWaiting, c.accepted);
        EXPECT_EQ(entry.bConfirmed, c.accepted);
        EXPECT_EQ(entry.strFileName, c.name);
        EXPECT_EQ(Output(*view).contains(text("수락  다른 이름으로 저장  거절")), !c.accepted);
    }
}

// --- ends ---

TEST_F(WhisperFilesTest, RefusingAReceivedFileTellsThePeerAndEmptiesTheOffer) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    Receive(*view, {"a.txt", "b.txt"});
    const qsizetype from = Sent().size();

    view->EndTfowTransfers(kOwnId, kPeerId, 10, LinkId(*view, 10, 0), {1}, QString());
    EXPECT_EQ(controls[0]->calls, QStringList{"completed 1 0"});
    EXPECT_FALSE(Output(*view).contains(text("파일 전송의 일부")));
    EXPECT_EQ(Output(*view).count(text("수락  다른 이름으로 저장  거절")), 1);

    view->EndTfowTransfers(kOwnId, kPeerId, 10, LinkId(*view, 10, 0), {2}, QString());
    const auto exits = PacketsAfter(from, "TFOW_Exit");
    ASSERT_EQ(exits.size(), 2u);
    EXPECT_EQ(exits[0], (QStringList{"TFOW_Exit", kPeerId, "10::7::1", view->GetChatKey(), ""}));
    EXPECT_EQ(exits[1][2], "10::8::2");
    EXPECT_TRUE(view->GetActionLinks().Records().empty());
    EXPECT_FALSE(Output(*view).contains(text("모두 수락")));
    EXPECT_FALSE(Output(*view).contains(text("거절")));
    EXPECT_TRUE(Output(*view).endsWith(
        text("[알림] 파일 전송의 일부 또는 전체가 사용자의 요청으로 취소(중단)되었거나, 파일을 "
             "전송(수신)할 수 없는 상태입니다.")));
}

TEST_F(WhisperFilesTest, CancellingMyOfferTellsThePeerAndSumsItUp) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    view->OfferFiles({kPeerId}, Items({"a.txt", "b.txt"}));
    const qsizetype from = Sent().size();

    view->EndTfowTransfers(kOwnId, kPeerId, 9, 1, {1}, QString());
    view->EndTfowTransfers(kOwnId, kPeerId, 9, 2, {2}, QString());
    const auto exits = PacketsAfter(from, "TFOW_Exit");
    ASSERT_EQ(exits.size(), 2u);
    EXPECT_EQ(exits[0], (QStringList{"TFOW_Exit", kPeerId, "9::1::1", view->GetChatKey(), ""}));
    EXPECT_EQ(exits[1][2], "9::2::2");
    EXPECT_EQ(controls[1]->calls, QStringList{"completed 2 0"});
    EXPECT_TRUE(view->GetActionLinks().Records().empty());
    EXPECT_FALSE(Output(*view).contains(text("취소 ")));
    EXPECT_TRUE(Output(*view).endsWith(text("[알림] ") + DetailName(kPeerId) +
                                       text(" 님에게 a.txt, b.txt 전송이 취소(중단)되었습니다.")))
        << Output(*view).toStdString();
}

TEST_F(WhisperFilesTest, APeerRefusingOneFileLeavesTheOtherAndTheSummaryNamesIt) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    view->OfferFiles({kPeerId}, Items({"a.txt", "b.txt"}));
    const qsizetype from = Sent().size();

    view->EndTfowTransfers(kPeerId, kOwnId, 10, 1, {1}, QString());
    EXPECT_TRUE(PacketsAfter(from, "TFOW_Exit").empty());
    EXPECT_EQ(controls[0]->calls, QStringList{"completed 1 0"});
    EXPECT_EQ(Output(*view).count(text("취소")), 2);  // b's word and the batch word
    ASSERT_EQ(Words(*view).size(), 2u);

    // b.txt completes; the view that sends it then sums the offer up.
    view->GetTfowAgent().FinishTransfer3(TfowRole::Sending, kPeerId, 2, 2, false, true);
    view->WriteTfowBatchSummary(1);
    EXPECT_TRUE(Output(*view).endsWith(text("[알림] ") + DetailName(kPeerId) +
                                       text(" 님에게 a.txt 전송이 취소(중단)되었습니다.")));
}

TEST_F(WhisperFilesTest, APeerWithdrawingItsOfferRemovesItsWords) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    Receive(*view, {"a.txt"});
    const qsizetype from = Sent().size();
    view->EndTfowTransfers(kPeerId, kOwnId, 9, 7, {1}, QString());
    EXPECT_TRUE(PacketsAfter(from, "TFOW_Exit").empty());
    EXPECT_EQ(controls[0]->calls, QStringList{"completed 1 0"});
    EXPECT_TRUE(view->GetActionLinks().Records().empty());
    EXPECT_FALSE(Output(*view).contains(text("수락")));
    EXPECT_TRUE(Output(*view).endsWith(text("없는 상태입니다.")));
}

TEST_F(WhisperFilesTest, PeerPacketsMatchingNoOfferOfThatPeerChangeNothing) {
    CWhisperView* view = Open({kPeerId, kOnlinePeerId});
    ASSERT_NE(view, nullptr);
    // Both sides count from 1: my file (number 1, sequence 1) to leesy and
    // leesy's file (number 1, sequence 1) to me share their keys.
    view->OfferFiles({kPeerId}, Items({"mine.txt"}));
    view->OnFileTransferOffered(kPeerId, {{1, "theirs.txt", 5, 1}});
    const QString before = Output(*view);
    const auto wordsBefore = Words(*view);

    const struct {
        QString sender;
        QString peer;
        int kind;
        int number;
        int sequence;
    } strangers[] = {
        {kPeerId, kOwnId, 10, 1, 9},         // unknown sequence
        {kPeerId, kOwnId, 10, 5, 1},         // unknown number
        {kPeerId, kOwnId, 9, 2, 1},          // unknown number of theirs
        {kOnlinePeerId, kOwnId, 10, 1, 1},   // another participant's
        {"parkjh", kOwnId, 9, 1, 1},         // not in the chat
        {kPeerId, kOnlinePeerId, 10, 1, 1},  // not meant for me
    };
    for (const auto& s : strangers)
        view->EndTfowTransfers(s.sender, s.peer, s.kind, s.number, {s.sequence}, QString());
    EXPECT_EQ(Output(*view), before);
    EXPECT_EQ(Words(*view), wordsBefore);
    EXPECT_TRUE(controls[0]->calls.isEmpty());
    EXPECT_TRUE(controls[1]->calls.isEmpty());

    // The peer refusing my file ends mine only; withdrawing its own ends its.
    view->EndTfowTransfers(kPeerId, kOwnId, 10, 1, {1}, QString());
    EXPECT_EQ(controls[0]->calls, QStringList{"completed 1 0"});
    EXPECT_TRUE(controls[1]->calls.isEmpty());
    _tagTFOWFileData entry;
    EXPECT_TRUE(view->GetTfowAgent().GetTransfer3(TfowRole::Receiving, kPeerId, 1, 1, entry));
    view->EndTfowTransfers(kPeerId, kOwnId, 9, 1, {1}, QString());
    EXPECT_EQ(controls[1]->calls, QStringList{"completed 1 0"});
    EXPECT_TRUE(view->GetActionLinks().Records().empty());
}

TEST_F(WhisperFilesTest, EndingEverythingEndsBothDirectionsAndTellsEachPeer) {
    CWhisperView* view = Open({kPeerId, kOnlinePeerId});
    ASSERT_NE(view, nullptr);
    view->OfferFiles({kPeerId, kOnlinePeerId}, Items({"a", "b"}));
    Receive(*view, {"c", "d"});
    Receive(*view, {"e"}, kOnlinePeerId);
    const qsizetype from = Sent().size();

    view->EndTfowTransfers(kOwnId, QString(), 9, -1, {}, QString());
    view->EndTfowTransfers(kOwnId, QString(), 10, -1, {}, QString());
    std::vector<QString> told;
    for (const QStringList& exit : PacketsAfter(from, "TFOW_Exit"))
        told.push_back(exit[1] + u' ' + exit[2]);
    EXPECT_EQ(told, (std::vector<QString>{kPeerId + " 9::1::1", kPeerId + " 9::1::2",
                                          kOnlinePeerId + " 9::2::3", kOnlinePeerId + " 9::2::4",
                                          kPeerId + " 10::7::1", kPeerId + " 10::8::2",
                                          kOnlinePeerId + " 10::7::1"}));
    EXPECT_TRUE(view->GetActionLinks().Records().empty());
    EXPECT_FALSE(view->GetTfowAgent().IsBatchActive(2));
    EXPECT_FALSE(view->GetTfowAgent().IsBatchActive(3));
    // My offer is summed up per peer; the two offers to me that emptied get
    // the failure text once.
    const QString output = Output(*view);
    for (const QString& peer : {kPeerId, kOnlinePeerId})
        EXPECT_EQ(
            output.count(DetailName(peer) + text(" 님에게 a, b 전송이 취소(중단)되었습니다.")), 1)
            << output.toStdString();
    EXPECT_EQ(output.count(chat::kTfowGenericFailure), 1);
    EXPECT_TRUE(output.endsWith(chat::kTfowGenericFailure));
}

TEST_F(WhisperFilesTest, AnOfferToTwoKeepsARecipientsWordUntilAllHisFilesEnded) {
    CWhisperView* view = Open({kPeerId, kOnlinePeerId});
    ASSERT_NE(view, nullptr);
    view->OfferFiles({kPeerId, kOnlinePeerId}, Items({"a", "b"}));
    // leesy has number 1 with sequences 1 and 2, the other number 2 with 3
    // and 4.
    view->EndTfowTransfers(kPeerId, kOwnId, 10, 1, {1}, QString());
    EXPECT_EQ(controls[0]->calls, QStringList{"completed 1 0"});
    EXPECT_EQ(Words(*view).size(), 3u);

    view->EndTfowTransfers(kPeerId, kOwnId, 10, 1, {2}, QString());
    const std::vector<Word> left = {{9, kOnlinePeerId, -1, {text("취소")}},
                                    {9, "1", 1, {text("모두 취소")}}};
    EXPECT_EQ(Words(*view), left);
    EXPECT_FALSE(Output(*view).contains(text("님에게")));

    // The other recipient takes both; the summary names the one who refused.
    view->GetTfowAgent().FinishTransfer3(TfowRole::Sending, kOnlinePeerId, 2, 3, false, true);
    view->EndTfowTransfers(kOwnId, kOnlinePeerId, 9, 2, {4}, QString());
    EXPECT_TRUE(view->GetActionLinks().Records().empty());
    const QString output = Output(*view);
    EXPECT_TRUE(
        output.contains(DetailName(kPeerId) + text(" 님에게 a, b 전송이 취소(중단)되었습니다.")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(DetailName(kOnlinePeerId) +
                                text(" 님에게 b 전송이 취소(중단)되었습니다.")));
    EXPECT_EQ(output.count(text("[알림]")), 2);
}

TEST_F(WhisperFilesTest, AnOfferOfOneFileEndsWithTheSuccessOrTheFailureText) {
    const struct {
        const char* what;
        bool refused;
        QString last;
    } cases[] = {
        {"refused", true, text("[알림] ") + chat::kTfowGenericFailure},
        {"received", false, text("[알림] 파일 전송이 완료되었습니다.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWhisperView* view = Open({kPeerId});
        ASSERT_NE(view, nullptr);
        view->OfferFiles({kPeerId}, Items({"a"}));
        if (c.refused) {
            view->EndTfowTransfers(kPeerId, kOwnId, 10, 1, {1}, QString());
        } else {
            view->GetTfowAgent().FinishTransfer3(TfowRole::Sending, kPeerId, 1, 1, false, true);
            view->WriteTfowBatchSummary(1);
        }
        EXPECT_TRUE(Output(*view).endsWith(c.last)) << Output(*view).toStdString();
        EXPECT_EQ(Output(*view).count(text("[알림]")), 1);
    }
}

// --- choosing and dropping ---

class WhisperDroppedFilesTest : public WhisperFilesTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WhisperFilesTest::SetUp());
        ASSERT_TRUE(tree.isValid());
        const QDir root(tree.path());
        ASSERT_TRUE(root.mkpath("top/sub/deeper"));
        write("top/one.txt", 3);
        write("top/sub/two.txt", 4);
        write("top/sub/deeper/three.txt", 5);
        write("outside.txt", 6);
        // A loop back up and links to a file and a folder: none is followed.
        ASSERT_TRUE(QFile::link(root.filePath("top"), root.filePath("top/sub/deeper/loop")));
        ASSERT_TRUE(QFile::link(root.filePath("outside.txt"), root.filePath("top/link.txt")));
        ASSERT_TRUE(QFile::link(root.filePath("top"), root.filePath("toplink")));
    }
    void write(const char* path, int size) {
        QFile file(QDir(tree.path()).filePath(QString::fromLatin1(path)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    }
    QString path(const char* relative) const {
        return QDir(tree.path()).filePath(QString::fromLatin1(relative));
    }
    std::vector<QString> OfferedNames(qsizetype from) {
        std::vector<QString> names;
        for (const QStringList& request : PacketsAfter(from, "TFOW_Request")) {
            for (const QString& part : request[2].split(u'|')) {
                const QStringList fields = part.split(QStringLiteral("::"));
                names.push_back(fields[1] + u'/' + fields[2]);
            }
        }
        return names;
    }
    QTemporaryDir tree;
};

TEST_F(WhisperDroppedFilesTest, AFolderGivesEveryFileBelowItFollowingNoLink) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    const qsizetype from = Sent().size();
    view->SendDroppedFiles({kPeerId}, {path("top"), path("toplink"), path("outside.txt")});
    EXPECT_EQ(OfferedNames(from),
              (std::vector<QString>{"one.txt/3", "three.txt/5", "two.txt/4", "outside.txt/6"}));
    _tagTFOWFileData entry;
    ASSERT_TRUE(view->GetTfowAgent().GetTransfer3(TfowRole::Sending, kPeerId, 2, 2, entry));
    EXPECT_EQ(entry.strFolder, path("top/sub/deeper") + u'/');
}

TEST_F(WhisperDroppedFilesTest, NoRecipientMeansNoOffer) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    const qsizetype from = Sent().size();
    view->SendDroppedFiles({}, {path("outside.txt")});
    EXPECT_TRUE(OfferedNames(from).empty());
    EXPECT_TRUE(Output(*view).isEmpty());
}

TEST_F(WhisperDroppedFilesTest, UrlsDroppedOnTheViewAreOfferedToTheOthers) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    const qsizetype from = Sent().size();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path("top/sub")), QUrl("https://example.kr/x")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view, &drop);
    EXPECT_EQ(OfferedNames(from), (std::vector<QString>{"three.txt/5", "two.txt/4"}));
}

TEST_F(WhisperDroppedFilesTest, TheFileButtonOffersTheReadableFilesChosen) {
    CWhisperView* view = Open({kPeerId, kOnlinePeerId});
    ASSERT_NE(view, nullptr);
    CWhisperView::FileDialogs dialogs;
    dialogs.chooseFilesToSend = [&](QWidget*) {
        return QStringList{path("outside.txt"), path("missing.txt"), path("top/one.txt")};
    };
    view->SetFileDialogs(dialogs);
    const qsizetype from = Sent().size();
    view->OnSendFileButton();
    EXPECT_EQ(OfferedNames(from),
              (std::vector<QString>{"outside.txt/6", "one.txt/3", "outside.txt/6", "one.txt/3"}));
}

}  // namespace
