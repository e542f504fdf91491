// Accepted in-chat files on both sides of a chat: the sending view connects
// at most ten at a time, the longest-waiting first, ends a file whose peer
// went offline, follows the sockets' end codes, and the receiving view turns
// a complete file into "열기". Real transfers run over loopback, directly to
// the process's own transfer listener and through the relay double.
#include <map>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "client/transfer/CTFOWAgent.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/ITFOWCtrl.h"
#include "client/transfer/TransferConstants.h"
#include "core/CDBEmulator.h"
#include "core/CServerInfo_.h"
#include "tests/client/chat/ChatTestSupport.h"
#include "tests/client/transfer/LoopbackSockets.h"
#include "tests/client/transfer/TransferTestSupport.h"
#include "tests/servers/relay/RelayServer.h"
#include "tests/skin/RecordingUrlOpener.h"

namespace {

using chattest::kOnlinePeerId;
using chattest::kOwnId;
using chattest::kWaitMs;
using chattest::text;

// What the view asks of a file's progress control, one line per call.
class RecordingControl final : public ITFOWCtrl {
public:
    void Initialize(const QString&, int, const QString&) override {}
    void StartTransmission(int sequence) override {
        calls.append(QStringLiteral("start %1").arg(sequence));
    }
    void UpdateTransmission(int sequence, int percent) override {
        calls.append(QStringLiteral("update %1 %2").arg(sequence).arg(percent));
    }
    void TransmissionCompleted(int sequence, int value) override {
        calls.append(QStringLiteral("completed %1 %2").arg(sequence).arg(value));
    }
    void Update(int, const QString&) override {}
    bool has(const QString& call) const { return calls.contains(call); }
    QStringList calls;
};

// One file of an offer, as the registry and the output know it.
struct OfferedFile {
    int batch = -1;
    int number = -1;  // sending side: the item link; receiving: the sender's number
    int link = -1;    // receiving side: the accept link
    int sequence = -1;
    QString name;
};

// A listener that holds every connection made to it and reads the openers.
class HoldingPeer {
public:
    HoldingPeer() { listener_ = transfer::test::LoopbackListener(32, port_); }
    ~HoldingPeer() {
        for (int fd : connections_)
            ::close(fd);
        if (listener_ >= 0)
            ::close(listener_);
    }
    int port() const { return port_; }
    // The opener of the next connection; "" when none came.
    QByteArray acceptOpener() {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, kWaitMs) != 1)
            return {};
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return {};
        connections_.push_back(fd);
        QByteArray opener;
        const QDeadlineTimer deadline(kWaitMs);
        char c = 0;
        while (!opener.endsWith('\f') && !deadline.hasExpired()) {
            pollfd readable{fd, POLLIN, 0};
            if (::poll(&readable, 1, 100) == 1 && ::recv(fd, &c, 1, 0) == 1)
                opener.append(c);
        }
        openers_[opener] = fd;
        return opener;
    }
    // Whether another connection waits now.
    bool hasWaitingConnection() const {
        pollfd waiting{listener_, POLLIN, 0};
        return ::poll(&waiting, 1, 0) == 1;
    }
    bool answer(const QByteArray& opener, const QByteArray& bytes) {
        const auto found = openers_.find(opener);
        return found != openers_.end() &&
               ::send(found->second, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) ==
                   bytes.size();
    }

private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> connections_;
    std::map<QByteArray, int> openers_;
};

class WhisperTransfersTest : public chattest::ChatServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ChatServerTest::SetUp());
        ASSERT_TRUE(LogIn());
        ASSERT_TRUE(dir.isValid());
        CDBEmulator::Instance().SetAddress(kOnlinePeerId, QStringLiteral("127.0.0.1"));
        CDBEmulator::Instance().SetUserState(kOnlinePeerId, 1, QString());
        chat = OpenChat({kOnlinePeerId});
        ASSERT_NE(chat, nullptr);
        view = ViewOf(chat);
        view->GetOutputView()->clear();
    }
    void TearDown() override {
        if (managerStarted)
            CUpDownManager::Instance().cleanup();
        ChatServerTest::TearDown();
    }

    // The listener takes a free port: the port the server names is the
    // same for every test program logged in to it, and only one of those
    // running at a time can listen there.
    void StartManager() {
        CUpDownManager& manager = CUpDownManager::Instance();
        CServerInfo_::SetP2PPort(0);
        ASSERT_TRUE(manager.init(mainView->handle()));
        managerStarted = true;
    }

    // Appends a line to the output; the output's length after it.
    static int Write(CWhisperView& v, const QString& line) {
        COutputChatEditView* output = v.GetOutputView();
        output->moveCursor(QTextCursor::End);
        output->InsertText(line);
        return int(output->document()->characterCount() - 1);
    }
    static QString Shown(CWhisperView& v) { return v.GetOutputView()->toPlainText(); }

    // What an offer of these files to `peer` leaves behind: one line with
    // "취소" per file and, for several, the "모두 취소" line.
    std::vector<OfferedFile> Offer(CWhisperView& v, const QString& peer, const QStringList& names,
                                   std::shared_ptr<ITFOWCtrl> control, quint64 size = 1000) {
        CTFOWAgent& registry = v.GetTfowAgent();
        const int batch = registry.NewBatchId();
        std::vector<OfferedFile> files;
        for (const QString& name : names) {
            const int end = Write(v, name + QStringLiteral("  취소 \n"));
            OfferedFile file;
            file.batch = batch;
            file.number = v.AddLinks(chat::kLinkOfferedFile, peer, end - 1, -1, chat::kWordCancel);
            file.sequence = int(++v.m_nTfowFileSeq);
            file.name = name;
            registry.AddTransfer(batch, peer, file.number, -1, dir.path() + u'/', name, size,
                                 file.sequence, false, control);
            files.push_back(file);
        }
        if (names.size() > 1) {
            const int end = Write(v, QStringLiteral("  모두 취소 \n"));
            v.AddLinks(chat::kLinkOfferedFile, QString::number(batch), end - 1, batch,
                       chat::kWordCancelAll);
        }
        return files;
    }

    // What accepting offered files leaves on the receiving side: "취소"
    // per file, each waiting for its sender to connect.
    std::vector<OfferedFile> Accepted(CWhisperView& v, const QString& sender,
                                      const std::vector<std::pair<int, int>>& numbersAndSequences,
                                      const QString& folder, std::shared_ptr<ITFOWCtrl> control,
                                      quint64 size = 1000) {
        CTFOWAgent& registry = v.GetTfowAgent();
        const int batch = registry.NewBatchId();
        std::vector<OfferedFile> files;
        for (const auto& [number, sequence] : numbersAndSequences) {
            OfferedFile file;
            file.batch = batch;
            file.number = number;
            file.sequence = sequence;
            file.name = QStringLiteral("받은%1.bin").arg(number);
            const int end = Write(v, file.name + QStringLiteral("  취소 \n"));
            file.link =
                v.AddLinks(chat::kLinkReceivingFile, sender, end - 1, -1, chat::kWordCancel);
            registry.AddTransfer(batch, sender, number, file.link, folder, file.name, size,
                                 sequence, true, control);
            EXPECT_TRUE(registry.StampWaiting(sender, file.link));
            files.push_back(file);
        }
        return files;
    }

    static TfowRole RoleOf(const OfferedFile& file) {
        return file.link == -1 ? TfowRole::Sending : TfowRole::Receiving;
    }
    bool Connected(CWhisperView& v, const QString& peer, const OfferedFile& file) {
        _tagTFOWFileData entry;
        return v.GetTfowAgent().GetTransfer3(RoleOf(file), peer, file.number, file.sequence,
                                             entry) &&
               entry.HasConnection();
    }
    bool Active(CWhisperView& v, const QString& peer, const OfferedFile& file) {
        _tagTFOWFileData entry;
        return v.GetTfowAgent().GetTransfer3(RoleOf(file), peer, file.number, file.sequence, entry);
    }
    QByteArray OpenerOf(const OfferedFile& file, quint64 size = 1000,
                        CWhisperView* in = nullptr) const {
        return "tfow_file\t" + kOwnId.toLatin1() + '\t' + QByteArray::number(size) + '\t' +
               QByteArray::number(file.number) + '\t' + QByteArray::number(file.sequence) + '\t' +
               (in ? in : view)->GetChatKey().toLatin1() + '\f';
    }
    static void Post(CWhisperView& v, std::uint32_t message, std::uintptr_t code,
                     std::uint32_t id) {
        v.handleMessage(message, code, static_cast<std::intptr_t>(id));
    }

    QTemporaryDir dir;
    CWhisperFrameWnd* chat = nullptr;
    CWhisperView* view = nullptr;
    bool managerStarted = false;
};

// Ten files connect at once; the others wait. The next to go is the one
// accepted first, whatever its place in the offer.
TEST_F(WhisperTransfersTest, TenFilesConnectAndTheOneWaitingLongestGoesNext) {
    ASSERT_NO_FATAL_FAILURE(StartManager());
    HoldingPeer peer;
    CServerInfo_::SetP2PPort(peer.port());
    auto control = std::make_shared<RecordingControl>();
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("f%1.bin").arg(i);
    const std::vector<OfferedFile> files = Offer(*view, kOnlinePeerId, names, control);

    // The first acceptance comes the way a peer's does, through the server.
    const qsizetype sentBefore = Sent().size();
    ASSERT_TRUE(server->sendPacket(
        session,
        {QStringLiteral("TFOW_RequestAccept"), kOnlinePeerId, QString::number(files[0].number),
         QString::number(files[0].sequence), view->GetChatKey()}));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Connected(*view, kOnlinePeerId, files[0]); }, kWaitMs));
    EXPECT_TRUE(control->has(QStringLiteral("start %1").arg(files[0].sequence)));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Sent().mid(sentBefore).contains("ACTLOG\tWHISPER_TFOW"); }, kWaitMs))
        << "the acceptance was not logged";
    // The record names the chat, the peer, the file and its size.
    const QByteArray logged = Sent().mid(sentBefore);
    const qsizetype record = logged.indexOf("ACTLOG\tWHISPER_TFOW\t");
    ASSERT_GE(record, 0);
    const QByteArray actLog = logged.mid(record, logged.indexOf('\f', record) + 1 - record);
    EXPECT_TRUE(actLog.startsWith("ACTLOG\tWHISPER_TFOW\t" + view->GetChatKey().toLatin1() + "\t" +
                                  kOwnId.toLatin1() + '\t'))
        << actLog.constData();
    EXPECT_TRUE(actLog.contains('\t' + kOnlinePeerId.toLatin1() + '\t')) << actLog.constData();
    EXPECT_TRUE(actLog.endsWith("\tf1.bin\t1000\f")) << actLog.constData();
    for (int i = 1; i < 10; ++i)
        view->OnFileTransferAccepted(kOnlinePeerId, files[i].number, files[i].sequence);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Connected(*view, kOnlinePeerId, files[i]));
        const QByteArray opener = peer.acceptOpener();
        EXPECT_TRUE(opener.startsWith("tfow_file\t")) << opener.constData();
    }
    EXPECT_EQ(view->GetTfowAgent().GetConnectedTransferCount(), 10);

    // The twelfth is accepted before the eleventh.
    view->OnFileTransferAccepted(kOnlinePeerId, files[11].number, files[11].sequence);
    AdvanceClock(5);
    view->OnFileTransferAccepted(kOnlinePeerId, files[10].number, files[10].sequence);
    EXPECT_FALSE(Connected(*view, kOnlinePeerId, files[10]));
    EXPECT_FALSE(Connected(*view, kOnlinePeerId, files[11]));
    EXPECT_TRUE(control->has(QStringLiteral("start %1").arg(files[10].sequence)));
    EXPECT_EQ(view->GetTfowAgent().GetConnectedTransferCount(), 10);

    // The receiver refuses the fourth file: its connection ends.
    ASSERT_TRUE(peer.answer(OpenerOf(files[3]), "error\f"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Connected(*view, kOnlinePeerId, files[11]); }, kWaitMs));
    EXPECT_FALSE(Active(*view, kOnlinePeerId, files[3]));
    EXPECT_TRUE(control->has(QStringLiteral("completed %1 %2")
                                 .arg(files[3].sequence)
                                 .arg(transfer::event::kFailedOrCancelled)));
    EXPECT_FALSE(Connected(*view, kOnlinePeerId, files[10]));
    EXPECT_EQ(peer.acceptOpener(), OpenerOf(files[11]));
    EXPECT_EQ(view->GetTfowAgent().GetConnectedTransferCount(), 10);
    EXPECT_FALSE(peer.hasWaitingConnection());
}

// A connected file cancelled by either side reports no end to this view any
// more; its slot still goes to the file that waits.
TEST_F(WhisperTransfersTest, ACancelledConnectedFileLetsTheWaitingOneGo) {
    ASSERT_NO_FATAL_FAILURE(StartManager());
    const struct {
        const char* name;
        bool byPeer;
    } cases[] = {{"I cancel it", false}, {"the receiver cancels it", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HoldingPeer peer;
        CServerInfo_::SetP2PPort(peer.port());
        auto control = std::make_shared<RecordingControl>();
        QStringList names;
        for (int i = 1; i <= 11; ++i)
            names << QStringLiteral("f%1.bin").arg(i);
        const std::vector<OfferedFile> files = Offer(*view, kOnlinePeerId, names, control);
        for (const OfferedFile& f : files)
            view->OnFileTransferAccepted(kOnlinePeerId, f.number, f.sequence);
        for (int i = 0; i < 10; ++i)
            ASSERT_FALSE(peer.acceptOpener().isEmpty()) << i;
        ASSERT_FALSE(Connected(*view, kOnlinePeerId, files[10]));

        if (c.byPeer)
            view->EndTfowTransfers(kOnlinePeerId, kOwnId, chat::kLinkReceivingFile, files[4].number,
                                   {files[4].sequence}, QString());
        else
            view->EndTfowTransfers(kOwnId, kOnlinePeerId, chat::kLinkOfferedFile, files[4].number,
                                   {files[4].sequence}, QString());
        EXPECT_FALSE(Active(*view, kOnlinePeerId, files[4]));
        EXPECT_TRUE(Connected(*view, kOnlinePeerId, files[10]));
        EXPECT_EQ(peer.acceptOpener(), OpenerOf(files[10]));
        // Leave no file of this offer for the next case.
        view->EndTfowTransfers(kOwnId, QString(), chat::kLinkOfferedFile, -1, {}, QString());
        ASSERT_EQ(view->GetTfowAgent().GetConnectedTransferCount(), 0);
    }
}

// Where the socket goes: the peer's address at the P2P port, or the relay
// with the relay's own opener from the start.
TEST_F(WhisperTransfersTest, TheSocketGoesToThePeerOrToTheRelay) {
    const struct {
        const char* name;
        const char* address;
        const char* useRelay;
        bool relayed;
    } cases[] = {
        {"an IPv4 address", "127.0.0.1", "", false},
        {"an IPv4 address, the server relays all", "127.0.0.1", "Y", true},
        {"no IPv4 address", "peer.example", "", true},
        {"no address", "", "N", true},
    };
    ASSERT_NO_FATAL_FAILURE(StartManager());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HoldingPeer direct;
        HoldingPeer relay;
        CServerInfo_::SetP2PPort(direct.port());
        CServerInfo_::SetRelayAddress(QStringLiteral("127.0.0.1"));
        CServerInfo_::SetRelayPort(relay.port());
        CDBEmulator::Instance().SetAddress(kOnlinePeerId, QString::fromLatin1(c.address));
        ASSERT_TRUE(CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("USE_RELAY:") +
                                                                 QString::fromLatin1(c.useRelay)));
        auto control = std::make_shared<RecordingControl>();
        // Beyond a signed 32-bit count, within what a peer reads: the opener
        // carries the whole size.
        constexpr quint64 kLargeSize = 4'000'000'123ULL;
        const std::vector<OfferedFile> files =
            Offer(*view, kOnlinePeerId, {QStringLiteral("a.bin")}, control, kLargeSize);
        view->OnFileTransferAccepted(kOnlinePeerId, files[0].number, files[0].sequence);
        ASSERT_TRUE(Connected(*view, kOnlinePeerId, files[0]));
        HoldingPeer& reached = c.relayed ? relay : direct;
        HoldingPeer& other = c.relayed ? direct : relay;
        // The transfer manager fetches what the relay keeps for the user
        // on its own; that connection is no transfer of the chat's.
        QByteArray opener = reached.acceptOpener();
        while (opener.startsWith("get "))
            opener = reached.acceptOpener();
        EXPECT_EQ(opener, c.relayed ? QByteArray("hi\f") : OpenerOf(files[0], kLargeSize));
        if (c.relayed)
            EXPECT_FALSE(other.hasWaitingConnection());
        view->GetTfowAgent().FinishTransfer3(TfowRole::Sending, kOnlinePeerId, files[0].number,
                                             files[0].sequence, true, false);
    }
    CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("USE_RELAY:"));
}

// Acceptances that name no open offer of this chat to that peer do nothing.
TEST_F(WhisperTransfersTest, AnAcceptanceOfNoOpenOfferToThatPeerChangesNothing) {
    auto control = std::make_shared<RecordingControl>();
    const std::vector<OfferedFile> files =
        Offer(*view, kOnlinePeerId, {QStringLiteral("a.bin")}, control);
    const OfferedFile& f = files[0];
    // A file offered to me by the peer with the same number and sequence.
    Accepted(*view, kOnlinePeerId, {{f.number + 100, f.sequence + 100}}, dir.path(), control);
    const struct {
        const char* name;
        QString peer;
        int number;
        int sequence;
    } cases[] = {
        {"someone outside the chat", QStringLiteral("leesy"), f.number, f.sequence},
        {"another number", kOnlinePeerId, f.number + 1, f.sequence},
        {"another sequence", kOnlinePeerId, f.number, f.sequence + 1},
        {"a file the peer offered", kOnlinePeerId, f.number + 100, f.sequence + 100},
    };
    const qsizetype sentBefore = Sent().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->OnFileTransferAccepted(c.peer, c.number, c.sequence);
    }
    EXPECT_TRUE(control->calls.isEmpty()) << control->calls.join(u',').toStdString();
    _tagTFOWFileData entry;
    ASSERT_TRUE(view->GetTfowAgent().GetTransfer3(kOnlinePeerId, f.number, f.sequence, entry));
    EXPECT_FALSE(entry.bWaiting);
    EXPECT_EQ(SentBeforeMarker(sentBefore), QByteArray());
}

// A peer who is offline (or in no presence state at all) when its file's
// turn comes is told that the file ends instead of being connected to.
TEST_F(WhisperTransfersTest, APeerOfflineAtItsTurnGetsTheEndOfTheFile) {
    ASSERT_NO_FATAL_FAILURE(StartManager());
    HoldingPeer peer;
    CServerInfo_::SetP2PPort(peer.port());
    int exitsBefore = 0;
    for (int state : {0, 6}) {
        SCOPED_TRACE(state);
        auto control = std::make_shared<RecordingControl>();
        const std::vector<OfferedFile> files =
            Offer(*view, kOnlinePeerId, {QStringLiteral("a.bin")}, control);
        CDBEmulator::Instance().SetUserState(kOnlinePeerId, state, QString());

        view->OnFileTransferAccepted(kOnlinePeerId, files[0].number, files[0].sequence);
        ASSERT_TRUE(WaitForPacket("TFOW_Exit", exitsBefore + 1));
        const QByteArrayList exits = server->packetsReceived(session, {"TFOW_Exit"});
        ASSERT_EQ(exits.size(), exitsBefore + 1);
        EXPECT_EQ(exits.last(), "TFOW_Exit\t" + kOnlinePeerId.toLatin1() +
                                    "\t9::" + QByteArray::number(files[0].number) +
                                    "::" + QByteArray::number(files[0].sequence) + '\t' +
                                    view->GetChatKey().toLatin1() + "\t\f");
        exitsBefore = int(exits.size());
        EXPECT_FALSE(Active(*view, kOnlinePeerId, files[0]));
        EXPECT_FALSE(peer.hasWaitingConnection());
    }
}

// When a slot frees and the longest-waiting file's peer has gone offline,
// that file ends and the next waiting one takes the slot: no socket event
// would come to start it later.
TEST_F(WhisperTransfersTest, AFileEndedAtItsTurnLetsTheNextWaitingOneGo) {
    ASSERT_NO_FATAL_FAILURE(StartManager());
    HoldingPeer peer;
    CServerInfo_::SetP2PPort(peer.port());
    CDBEmulator::Instance().SetAddress(chattest::kPeerId, QStringLiteral("127.0.0.1"));
    CDBEmulator::Instance().SetUserState(chattest::kPeerId, 1, QString());
    CWhisperView* both = ViewOf(OpenChat({kOnlinePeerId, chattest::kPeerId}));
    ASSERT_NE(both, nullptr);
    auto control = std::make_shared<RecordingControl>();
    QStringList names;
    for (int i = 1; i <= 11; ++i)
        names << QStringLiteral("f%1.bin").arg(i);
    const std::vector<OfferedFile> toOnline = Offer(*both, kOnlinePeerId, names, control);
    const std::vector<OfferedFile> toOther =
        Offer(*both, chattest::kPeerId, {QStringLiteral("g.bin")}, control);
    for (int i = 0; i < 10; ++i) {
        both->OnFileTransferAccepted(kOnlinePeerId, toOnline[i].number, toOnline[i].sequence);
        ASSERT_FALSE(peer.acceptOpener().isEmpty());
    }
    both->OnFileTransferAccepted(chattest::kPeerId, toOther[0].number, toOther[0].sequence);
    AdvanceClock(5);
    both->OnFileTransferAccepted(kOnlinePeerId, toOnline[10].number, toOnline[10].sequence);
    EXPECT_FALSE(Connected(*both, chattest::kPeerId, toOther[0]));
    EXPECT_FALSE(Connected(*both, kOnlinePeerId, toOnline[10]));
    CDBEmulator::Instance().SetUserState(chattest::kPeerId, 0, QString());

    ASSERT_TRUE(peer.answer(OpenerOf(toOnline[0], 1000, both), "error\f"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Connected(*both, kOnlinePeerId, toOnline[10]); }, kWaitMs));
    EXPECT_FALSE(Active(*both, chattest::kPeerId, toOther[0]));
    ASSERT_TRUE(WaitForPacket("TFOW_Exit"));
    EXPECT_TRUE(server->packetsReceived(session, {"TFOW_Exit"})
                    .last()
                    .startsWith("TFOW_Exit\t" + chattest::kPeerId.toLatin1() + "\t9::"));
    EXPECT_EQ(peer.acceptOpener(), OpenerOf(toOnline[10], 1000, both));
}

struct SendEndCase {
    const char* name;
    std::uintptr_t code;
    QStringList calls;  // on sequence %1
    bool ends;
    bool succeeds;
};

// The sending socket's codes: progress, success, the failures, and codes
// that change nothing.
TEST_F(WhisperTransfersTest, TheSendingSocketsCodesEndTheFileOrNot) {
    const SendEndCase cases[] = {
        {"progress 0", 0, {QStringLiteral("update %1 0")}, false, false},
        {"progress 57", 57, {QStringLiteral("update %1 57")}, false, false},
        {"success",
         100,
         {QStringLiteral("update %1 100"), QStringLiteral("completed %1 1")},
         true,
         true},
        {"relay failed", 1002, {QStringLiteral("completed %1 1002")}, true, false},
        {"failed", 1004, {QStringLiteral("completed %1 1004")}, true, false},
        {"failed or cancelled", 1005, {QStringLiteral("completed %1 1005")}, true, false},
        {"refused", 1012, {QStringLiteral("completed %1 1012")}, true, false},
        {"connected", 1001, {}, false, false},
        {"direct attempt failed", 1003, {}, false, false},
        {"timed out", 1006, {}, false, false},
    };
    std::uint32_t id = 0x10000100;
    for (const SendEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto control = std::make_shared<RecordingControl>();
        // A second file keeps the offer open.
        const std::vector<OfferedFile> files = Offer(
            *view, kOnlinePeerId, {QStringLiteral("a.bin"), QStringLiteral("b.bin")}, control);
        const OfferedFile& f = files[0];
        CTFOWAgent& registry = view->GetTfowAgent();
        ++id;
        ASSERT_TRUE(registry.SetClientSocketId(kOnlinePeerId, f.number, f.sequence,
                                               TransferSide::Client, id));
        // A received file carried by an incoming connection of the same id,
        // under the same number as the peer counts its own.
        const std::vector<OfferedFile> incoming =
            Accepted(*view, kOnlinePeerId, {{f.number, f.sequence + 500}}, dir.path(), control);
        ASSERT_TRUE(registry.SetClientSocketId(kOnlinePeerId, incoming[0].number,
                                               incoming[0].sequence, TransferSide::Service, id));

        Post(*view, transfer::UM_TRANSFER_EVENT, c.code, id + 1000);  // nobody's
        Post(*view, transfer::UM_TRANSFER_EVENT, c.code, 0);
        EXPECT_TRUE(control->calls.isEmpty());
        Post(*view, transfer::UM_TRANSFER_EVENT, c.code, id);
        QStringList expected;
        for (const QString& call : c.calls)
            expected << call.arg(f.sequence);
        EXPECT_EQ(control->calls, expected);
        EXPECT_EQ(Active(*view, kOnlinePeerId, f), !c.ends);
        EXPECT_TRUE(Connected(*view, kOnlinePeerId, incoming[0]));
        EXPECT_TRUE(view->GetActionLinks().Find(f.number).has_value() == !c.ends);
        int count = 0;
        std::map<QString, QStringList> failed;
        registry.PopFinishedBatch(f.batch, count, failed);
        EXPECT_EQ(count, c.ends ? 1 : 0);
        EXPECT_EQ(failed.size(), (c.ends && !c.succeeds) ? 1u : 0u);
    }
}

struct ReceiveEndCase {
    const char* name;
    std::uintptr_t code;
    QStringList calls;  // on sequence %1
    enum { Stays, Fails, Completes } outcome;
};

// The receiving socket's codes on a one-file offer: progress, the failures
// (the words go, the offer is summed up as failed) and every other code,
// which means the file is complete ("열기" opens its folder).
TEST_F(WhisperTransfersTest, TheReceivingSocketsCodesEndTheFileOrNot) {
    const ReceiveEndCase cases[] = {
        {"started", 1001, {}, ReceiveEndCase::Stays},
        {"progress 42", 42, {QStringLiteral("update %1 42")}, ReceiveEndCase::Stays},
        {"sender closed", 2001, {QStringLiteral("completed %1 2001")}, ReceiveEndCase::Fails},
        {"failed", 2002, {QStringLiteral("completed %1 2002")}, ReceiveEndCase::Fails},
        {"cancelled", 2003, {QStringLiteral("completed %1 2003")}, ReceiveEndCase::Fails},
        {"done",
         100,
         {QStringLiteral("update %1 100"), QStringLiteral("completed %1 1")},
         ReceiveEndCase::Completes},
        {"150",
         150,
         {QStringLiteral("update %1 100"), QStringLiteral("completed %1 1")},
         ReceiveEndCase::Completes},
        {"-1",
         static_cast<std::uintptr_t>(-1),
         {QStringLiteral("update %1 100"), QStringLiteral("completed %1 1")},
         ReceiveEndCase::Completes},
    };
    std::uint32_t id = 0x10000200;
    for (const ReceiveEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        view->GetOutputView()->clear();
        auto control = std::make_shared<RecordingControl>();
        const QString folder = dir.filePath(QString::fromLatin1(c.name)) + u'/';
        const std::vector<OfferedFile> files =
            Accepted(*view, kOnlinePeerId, {{7, 3}}, folder, control);
        const OfferedFile& f = files[0];
        CTFOWAgent& registry = view->GetTfowAgent();
        ++id;
        ASSERT_TRUE(registry.SetClientSocketId(kOnlinePeerId, f.number, f.sequence,
                                               TransferSide::Service, id));
        Post(*view, transfer::UM_TRANSFER_PROGRESS, c.code, id + 1000);
        Post(*view, transfer::UM_TRANSFER_PROGRESS, c.code, 0);
        EXPECT_TRUE(control->calls.isEmpty());

        Post(*view, transfer::UM_TRANSFER_PROGRESS, c.code, id);
        QStringList expected;
        for (const QString& call : c.calls)
            expected << call.arg(f.sequence);
        EXPECT_EQ(control->calls, expected);
        const QString shown = Shown(*view);
        const std::optional<chat::ActionLink> link = view->GetActionLinks().Find(f.link);
        switch (c.outcome) {
            case ReceiveEndCase::Stays:
                EXPECT_TRUE(Active(*view, kOnlinePeerId, f));
                EXPECT_TRUE(shown.contains(chat::kWordCancel));
                ASSERT_TRUE(link.has_value());
                EXPECT_EQ(link->kind, chat::kLinkReceivingFile);
                EXPECT_FALSE(shown.contains(text("[알림]")));
                // Finish it, so the next case starts from an empty registry.
                registry.FinishTransfer(kOnlinePeerId, f.link, false, true);
                registry.RemoveFinishedBatch(f.batch);
                break;
            case ReceiveEndCase::Fails:
                EXPECT_FALSE(Active(*view, kOnlinePeerId, f));
                EXPECT_FALSE(shown.contains(f.name + QStringLiteral("  취소")))
                    << shown.toStdString();
                EXPECT_FALSE(link.has_value());
                EXPECT_TRUE(shown.contains(text(
                    "[알림] 파일 전송의 일부 또는 전체가 사용자의 요청으로 취소(중단)되었거나, "
                    "파일을 전송(수신)할 수 없는 상태입니다.")))
                    << shown.toStdString();
                break;
            case ReceiveEndCase::Completes:
                EXPECT_FALSE(Active(*view, kOnlinePeerId, f));
                EXPECT_FALSE(shown.contains(chat::kWordCancel)) << shown.toStdString();
                EXPECT_TRUE(shown.contains(f.name + QStringLiteral("  열기")))
                    << shown.toStdString();
                ASSERT_TRUE(link.has_value());
                EXPECT_EQ(link->kind, chat::kLinkReceivedFile);
                EXPECT_EQ(link->target, folder);
                EXPECT_TRUE(shown.contains(text("[알림] 파일 전송이 완료되었습니다.")))
                    << shown.toStdString();
                break;
        }
        int count = 0;
        std::map<QString, QStringList> failed;
        registry.PopFinishedBatch(f.batch, count, failed);
        EXPECT_EQ(count, 0) << "the offer was left in the registry";
    }
}

// A received offer of two files is summed up once, when the last one ends;
// a failed one makes it the failure text. "열기" opens the file's folder.
TEST_F(WhisperTransfersTest, AReceivedOfferIsSummedUpWhenItsLastFileEndsAndOpenShowsTheFolder) {
    RecordingUrlOpener opener;
    auto control = std::make_shared<RecordingControl>();
    const QString folder = dir.path() + u'/';
    const std::vector<OfferedFile> files =
        Accepted(*view, kOnlinePeerId, {{7, 3}, {8, 4}}, folder, control);
    // The offer's batch words, left while another offer still waits for an
    // answer.
    const int end = Write(*view, QStringLiteral("  모두 수락 모두 거절 \n"));
    view->AddLinks(chat::kLinkReceivingFile, QString::number(files[0].batch), end - 1,
                   files[0].batch, chat::kWordAcceptAll, chat::kWordRefuseAll);
    CTFOWAgent& registry = view->GetTfowAgent();
    ASSERT_TRUE(registry.SetClientSocketId(kOnlinePeerId, 7, 3, TransferSide::Service, 0x10000301));
    ASSERT_TRUE(registry.SetClientSocketId(kOnlinePeerId, 8, 4, TransferSide::Service, 0x10000302));

    Post(*view, transfer::UM_TRANSFER_PROGRESS, 100, 0x10000301);
    EXPECT_FALSE(Shown(*view).contains(text("[알림]"))) << "one file is still arriving";
    Post(*view, transfer::UM_TRANSFER_PROGRESS, transfer::progress::kChatFileFailed, 0x10000302);
    const QString shown = Shown(*view);
    EXPECT_EQ(shown.count(text("[알림]")), 1) << shown.toStdString();
    EXPECT_TRUE(shown.contains(text("[알림] 파일 전송의 일부 또는 전체가")));
    EXPECT_FALSE(shown.contains(text("파일 전송이 완료되었습니다.")));
    EXPECT_FALSE(shown.contains(chat::kWordAcceptAll)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(chat::kWordRefuseAll)) << shown.toStdString();
    EXPECT_FALSE(view->HasLink(chat::kLinkReceivingFile));

    // A click on "열기" opens the folder the file was saved in.
    const int at = int(shown.indexOf(chat::kWordOpen));
    ASSERT_GE(at, 0);
    COutputChatEditView* output = view->GetOutputView();
    QTextCursor cursor(output->document());
    cursor.setPosition(at);
    output->setTextCursor(cursor);
    output->ensureCursorVisible();
    QTest::mouseClick(output->viewport(), Qt::LeftButton, {},
                      output->cursorRect(cursor).center() + QPoint(3, 0));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(folder));
}

// The sending side sums an offer up when its last file ends, and the words
// of the offer go.
TEST_F(WhisperTransfersTest, ASentOfferIsSummedUpWhenItsLastFileEnds) {
    const struct {
        const char* name;
        std::uintptr_t secondCode;
        const char* summary;
    } cases[] = {
        {"both arrive", 100, "[알림] 파일 전송이 완료되었습니다."},
        {"the second fails", 1004, "b.bin 전송이 취소(중단)되었습니다."},
    };
    std::uint32_t id = 0x10000400;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->GetOutputView()->clear();
        auto control = std::make_shared<RecordingControl>();
        const std::vector<OfferedFile> files = Offer(
            *view, kOnlinePeerId, {QStringLiteral("a.bin"), QStringLiteral("b.bin")}, control);
        CTFOWAgent& registry = view->GetTfowAgent();
        const std::uint32_t first = ++id;
        const std::uint32_t second = ++id;
        ASSERT_TRUE(registry.SetClientSocketId(kOnlinePeerId, files[0].number, files[0].sequence,
                                               TransferSide::Client, first));
        ASSERT_TRUE(registry.SetClientSocketId(kOnlinePeerId, files[1].number, files[1].sequence,
                                               TransferSide::Client, second));
        Post(*view, transfer::UM_TRANSFER_EVENT, 100, first);
        EXPECT_FALSE(Shown(*view).contains(text("[알림]")));
        EXPECT_TRUE(view->HasLink(chat::kLinkOfferedFile));
        Post(*view, transfer::UM_TRANSFER_EVENT, c.secondCode, second);
        const QString shown = Shown(*view);
        EXPECT_TRUE(shown.contains(text(c.summary))) << shown.toStdString();
        EXPECT_FALSE(view->HasLink(chat::kLinkOfferedFile)) << "the offer's words stay linked";
        EXPECT_FALSE(shown.contains(QStringLiteral("a.bin  취소"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("b.bin  취소"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(chat::kWordCancelAll)) << shown.toStdString();
        EXPECT_FALSE(registry.IsBatchActive(files[0].batch));
    }
}

// --- real transfers over loopback ---

// Two chats of this process stand for the two ends of one chat: the
// sending one speaks under the receiving one's key, so the transfer
// listener finds the receiving one for the file that arrives.
class WhisperTransferLoopbackTest : public WhisperTransfersTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WhisperTransfersTest::SetUp());
        receivingChat = OpenChat({chattest::kPeerId});
        ASSERT_NE(receivingChat, nullptr);
        receiving = ViewOf(receivingChat);
        view->SetChatKey(receiving->GetChatKey());
        ASSERT_NO_FATAL_FAILURE(StartManager());
        const quint16 listening = transfer::test::ListeningPort();
        ASSERT_NE(listening, 0);
        CServerInfo_::SetP2PPort(listening);
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("from")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("to")));
        // No chunk of the file equals another, so a chunk sent twice or out
        // of order shows; the size is no multiple of a chunk or a cipher
        // block.
        contents.resize(5000);
        QRandomGenerator random(7);
        for (char& byte : contents)
            byte = static_cast<char>(random.generate() & 0xFF);
    }

    // Offers one file from the sending chat, accepted by the receiving one,
    // and lets the peer's acceptance arrive.
    // `collide`: the receiving chat has offered a file of its own under the
    // same number and sequence, which the arriving file must not be taken
    // for.
    void SendOneFile(bool collide = false) {
        const std::vector<OfferedFile> files =
            Offer(*view, kOnlinePeerId, {QStringLiteral("보고서.bin")}, sendingControl,
                  quint64(contents.size()));
        sent = files[0];
        QFile source(dir.filePath(QStringLiteral("보고서.bin")));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write(contents);
        source.close();
        if (collide) {
            receiving->GetTfowAgent().AddTransfer(
                receiving->GetTfowAgent().NewBatchId(), kOwnId, sent.number, -1, dir.path() + u'/',
                QStringLiteral("own.bin"), 10, sent.sequence, false, nullptr);
            receiving->GetTfowAgent().StampWaiting3(kOwnId, sent.number, sent.sequence);
        }
        received = Accepted(*receiving, kOwnId, {{sent.number, sent.sequence}},
                            dir.filePath(QStringLiteral("to")) + u'/', receivingControl,
                            quint64(contents.size()))[0];
        view->OnFileTransferAccepted(kOnlinePeerId, sent.number, sent.sequence);
        ASSERT_TRUE(Connected(*view, kOnlinePeerId, sent));
    }
    void ExpectArrived() {
        const QString done = QStringLiteral("completed %1 1");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return sendingControl->has(done.arg(sent.sequence)) &&
                       receivingControl->has(done.arg(received.sequence));
            },
            kWaitMs))
            << "sent: " << sendingControl->calls.join(u',').toStdString()
            << " received: " << receivingControl->calls.join(u',').toStdString();
        QFile arrived(dir.filePath(QStringLiteral("to/") + received.name));
        ASSERT_TRUE(arrived.open(QIODevice::ReadOnly));
        EXPECT_TRUE(arrived.readAll() == contents) << "the received file differs";
        EXPECT_TRUE(sendingControl->has(QStringLiteral("start %1").arg(sent.sequence)));
        EXPECT_TRUE(sendingControl->has(QStringLiteral("update %1 0").arg(sent.sequence)));
        for (RecordingControl* control : {sendingControl.get(), receivingControl.get()}) {
            const int hundred =
                int(control->calls.indexOf(QStringLiteral("update %1 100").arg(sent.sequence)));
            EXPECT_GE(hundred, 0) << control->calls.join(u',').toStdString();
            EXPECT_EQ(control->calls.indexOf(done.arg(sent.sequence)), hundred + 1)
                << control->calls.join(u',').toStdString();
        }
        EXPECT_FALSE(Active(*view, kOnlinePeerId, sent));
        EXPECT_FALSE(Active(*receiving, kOwnId, received));
        EXPECT_TRUE(Shown(*receiving).contains(received.name + QStringLiteral("  열기")));
        EXPECT_TRUE(Shown(*receiving).contains(text("[알림] 파일 전송이 완료되었습니다.")));
    }

    CWhisperFrameWnd* receivingChat = nullptr;
    CWhisperView* receiving = nullptr;
    QByteArray contents;
    std::shared_ptr<RecordingControl> sendingControl = std::make_shared<RecordingControl>();
    std::shared_ptr<RecordingControl> receivingControl = std::make_shared<RecordingControl>();
    OfferedFile sent;
    OfferedFile received;
};

TEST_F(WhisperTransferLoopbackTest, AnAcceptedFileArrivesWholeOverADirectConnection) {
    ASSERT_NO_FATAL_FAILURE(SendOneFile(true));
    ASSERT_NO_FATAL_FAILURE(ExpectArrived());
    _tagTFOWFileData own;
    ASSERT_TRUE(receiving->GetTfowAgent().GetTransfer3(TfowRole::Sending, kOwnId, sent.number,
                                                       sent.sequence, own));
    EXPECT_FALSE(own.HasConnection()) << "the arriving file was taken for one being sent";
}

// A server that sends everything through the relay: the socket opens with
// the relay's handshake, asks the server to bring the peer, and the peer's
// side joins it under the relay's number.
TEST_F(WhisperTransferLoopbackTest, AnAcceptedFileArrivesWholeThroughTheRelay) {
    relayserver::RelayServer relay;
    ASSERT_TRUE(relay.listen());
    CServerInfo_::SetRelayAddress(QStringLiteral("127.0.0.1"));
    CServerInfo_::SetRelayPort(relay.port());
    ASSERT_TRUE(CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("USE_RELAY:Y")));
    relay.setNextRelayNumber(4242);

    const qsizetype sentBefore = Sent().size();
    ASSERT_NO_FATAL_FAILURE(SendOneFile());
    ASSERT_TRUE(WaitForPacket("RequestConnect"));
    const QByteArray asked = Sent().mid(sentBefore);
    EXPECT_TRUE(asked.contains("RequestConnect\t" + kOnlinePeerId.toLatin1() + "\t4242"))
        << asked.constData();
    ASSERT_NE(CUpDownManager::Instance().AddP2PService(mainView->handle(), 4242), 0u);
    ASSERT_NO_FATAL_FAILURE(ExpectArrived());
    // The client's own fetch of stored items, which the login started, may
    // reach the relay before anyone else; of the two sides that meet there,
    // the one that came first is the sender's (the receiver is asked only
    // once the sender holds its relay number).
    int firstSide = -1;
    ASSERT_TRUE(relay.waitUntil(
        [&](const relayserver::RelayBookState& state) {
            for (int at = 0; at < state.sessions.size(); ++at) {
                const relayserver::RelayOpener::Kind kind = state.sessions[at].kind;
                if (kind == relayserver::RelayOpener::Kind::Hi || kind == relayserver::RelayOpener::Kind::Hello) {
                    firstSide = at;
                    return true;
                }
            }
            return false;
        },
        kWaitMs));
    EXPECT_EQ(relay.record(firstSide).kind, relayserver::RelayOpener::Kind::Hi)
        << "the sender went to the relay directly";
    CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("USE_RELAY:"));
}

}  // namespace
