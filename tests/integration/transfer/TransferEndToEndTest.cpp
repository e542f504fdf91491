// Two clients of the transfer layer, each a tessaly_transfer_peer program of
// its own, send notes and files to each other directly, through the relay
// double (joined or stored) and into failures, over loopback. What each
// client's archive holds afterwards is read with the archive's own readers.

#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveFileMD.h"
#include "client/transfer/archive/CReceiveMessageMD.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "client/transfer/archive/IMD.h"
#include "tests/client/transfer/LoopbackSockets.h"
#include "tests/integration/transfer/PatternBytes.h"
#include "tests/integration/transfer/TransferPeerProcess.h"
#include "tests/servers/relay/RelayServer.h"

namespace {

using relayserver::RelayOpener;
using relayserver::RelayServer;
using relayserver::RelaySessionRecord;

constexpr int kWaitMs = 20000;

const QString kNoteText = QStringLiteral("주간 회의는 3층 회의실에서 합니다. 자료를 읽어 오세요.");

using transfer::test::RefusingPort;

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
           file.write(bytes) == bytes.size() && file.flush();
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct SourceFile {
    QString path;
    QByteArray bytes;
};

// The item files in a user's archive folder of a kind.
QStringList ItemsIn(const QString& home, const QString& kindFolder, const QString& user) {
    const QDir folder(QDir(home).filePath(QStringLiteral("archive/%1/%2").arg(kindFolder, user)));
    QStringList paths;
    for (const QString& name : folder.entryList(QDir::Files))
        paths.append(folder.filePath(name));
    return paths;
}

// A received note: its sender and its text.
void ExpectReceivedNote(const QString& path, const QString& sender, const QString& text) {
    SCOPED_TRACE(path.toStdString());
    std::unique_ptr<IMD> item(CreateMDFromFile(path, nullptr));
    ASSERT_TRUE(item && item->IsLoaded());
    EXPECT_EQ(item->GetKind(), CMDFile::kReceiveMessage);
    QStringList ids;
    item->GetPeerIds(ids);
    EXPECT_EQ(ids, QStringList{sender});
    EXPECT_EQ(item->GetBody(), text);
    EXPECT_FALSE(item->HasAttachments());
}

// A received file batch: its sender, the files' names in order, and each
// file's bytes where the item's list puts them. `zeroFill` allows the zero
// fill of the last enciphered block after the last file, which an item
// fetched from the relay keeps.
void ExpectReceivedFiles(const QString& path, const QString& sender,
                         const QList<SourceFile>& sources, bool zeroFill) {
    SCOPED_TRACE(path.toStdString());
    std::unique_ptr<IMD> item(CreateMDFromFile(path, nullptr));
    ASSERT_TRUE(item && item->IsLoaded());
    ASSERT_EQ(item->GetKind(), CMDFile::kReceiveFile);
    QStringList ids;
    item->GetPeerIds(ids);
    EXPECT_EQ(ids, QStringList{sender});
    QList<MDFieldEntry> entries;
    static_cast<CReceiveFileMD*>(item.get())->GetAttachments(entries);
    ASSERT_EQ(entries.size(), sources.size());
    const QByteArray stored = ReadFile(path);
    qint64 offset = item->GetTextLength() + CMDFile::kHeaderLength;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(entries[i].strName, QFileInfo(sources[i].path).fileName());
        EXPECT_EQ(entries[i].nSize2, static_cast<quint64>(sources[i].bytes.size()));
        EXPECT_TRUE(stored.mid(offset, sources[i].bytes.size()) == sources[i].bytes)
            << "file " << i << " differs";
        offset += sources[i].bytes.size();
    }
    const QByteArray rest = stored.mid(offset);
    if (zeroFill) {
        EXPECT_LT(rest.size(), 16);
        EXPECT_EQ(rest, QByteArray(rest.size(), '\0'));
    } else {
        EXPECT_TRUE(rest.isEmpty()) << rest.size() << " bytes after the last file";
    }
}

class TransferEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(relay.listen(0));
        // The senders' openers without an end mark are complete in one send.
        relay.setQuietMs(30);
    }

    QString Home(const QString& user) const { return dir.filePath(QStringLiteral("home-") + user); }
    QString RelayText() const { return QStringLiteral("127.0.0.1:%1").arg(relay.port()); }

    std::unique_ptr<TransferPeerProcess> StartPeer(const QString& user, bool consent = false,
                                                   int cipherWorkers = 0) {
        auto peer = std::make_unique<TransferPeerProcess>();
        EXPECT_TRUE(QDir().mkpath(Home(user)));
        TransferPeerProcess::Options options;
        options.user = user;
        options.home = Home(user);
        options.relay = RelayText();
        options.consentMode = consent;
        options.cipherWorkers = cipherWorkers;
        if (!peer->start(QStringLiteral(TESSALY_TRANSFER_PEER), options, kWaitMs)) {
            ADD_FAILURE() << user.toStdString() << ": " << peer->error().toStdString();
            return nullptr;
        }
        return peer;
    }

    // A batch of three files: a short text, an empty file and a few
    // megabytes that end inside a cipher block.
    QList<SourceFile> MakeBatch() {
        const QString folder = dir.filePath(QStringLiteral("sources"));
        QDir().mkpath(folder);
        QList<SourceFile> files{
            {folder + QStringLiteral("/회의록.txt"), QByteArray("minutes of the weekly meeting\n")},
            {folder + QStringLiteral("/empty.dat"), QByteArray()},
            {folder + QStringLiteral("/drawing.bin"), PatternBytes(3 * 1024 * 1024 + 7, 14)},
        };
        for (const SourceFile& file : files)
            EXPECT_TRUE(WriteFile(file.path, file.bytes));
        return files;
    }

    static QString PathsOf(const QList<SourceFile>& files) {
        QStringList paths;
        for (const SourceFile& file : files)
            paths.append(file.path);
        return paths.join(u' ');
    }

    QTemporaryDir dir;
    RelayServer relay;
};

// How the sender reaches the receiver.
enum class Route {
    Direct,           // the receiver's listener
    RefusedToRelay,   // a refused direct connect, then the relay (1003)
    SwitchedByOwner,  // the relay from the start
};

struct RouteCase {
    const char* name;
    Route route;
};

class TransferRouteTest : public TransferEndToEndTest,
                          public ::testing::WithParamInterface<RouteCase> {
protected:
    // The sender's command line for a note or a file batch to bob.
    QString Command(const char* kind, int bobPort, const RefusingPort& refusing,
                    const QString& payload) const {
        switch (GetParam().route) {
            case Route::Direct:
                return QStringLiteral("%1 bob 127.0.0.1 %2 direct %3")
                    .arg(kind)
                    .arg(bobPort)
                    .arg(payload);
            case Route::RefusedToRelay:
                return QStringLiteral("%1 bob 127.0.0.1 %2 direct %3")
                    .arg(kind)
                    .arg(refusing.port())
                    .arg(payload);
            case Route::SwitchedByOwner:
                return QStringLiteral("%1 bob 127.0.0.1 %2 switched %3")
                    .arg(kind)
                    .arg(relay.port())
                    .arg(payload);
        }
        return {};
    }

    // Through the relay, the sender waits under a number until the
    // receiver joins it (as "RequestConnect" would have it do).
    void JoinAtRelay(TransferPeerProcess& alice, TransferPeerProcess& bob, int ownerData) {
        if (GetParam().route == Route::Direct)
            return;
        if (GetParam().route == Route::RefusedToRelay) {
            ASSERT_TRUE(alice.waitFor(QStringLiteral("event 1003 %1").arg(ownerData), kWaitMs));
        }
        const auto welcome =
            alice.waitFor(QStringLiteral("welcome (\\d+) %1").arg(ownerData), kWaitMs);
        ASSERT_TRUE(welcome) << alice.lines().join(u'\n').toStdString();
        ASSERT_TRUE(bob.command(QStringLiteral("relay-join ") + welcome->captured(1)));
    }

    // The joined pair of the relay for the item whose direct opener starts
    // with `opener`: the relay passed every byte unchanged both ways.
    void ExpectPassedThrough(const QByteArray& opener) {
        if (GetParam().route == Route::Direct)
            return;
        int sender = -1;
        ASSERT_TRUE(relay.waitUntil(
            [&](const relayserver::RelayBookState& state) {
                for (int i = 0; i < state.sessions.size(); ++i) {
                    const RelaySessionRecord& s = state.sessions[i];
                    if (s.kind == RelayOpener::Kind::Hi && s.partner >= 0 &&
                        s.received.mid(3).startsWith(opener) && !s.open &&
                        !state.sessions[s.partner].open) {
                        sender = i;
                        return true;
                    }
                }
                return false;
            },
            kWaitMs));
        const RelaySessionRecord hi = relay.record(sender);
        const RelaySessionRecord hello = relay.record(hi.partner);
        EXPECT_FALSE(hi.refused);
        EXPECT_FALSE(hello.refused);
        EXPECT_EQ(hello.kind, RelayOpener::Kind::Hello);
        ASSERT_TRUE(hi.received.startsWith("hi\f"));
        const QByteArray fromSender = hi.received.mid(3);
        const qsizetype helloEnd = hello.received.indexOf('\f') + 1;
        ASSERT_GT(helloEnd, 0);
        const QByteArray number = hello.received.mid(6, helloEnd - 7);
        EXPECT_TRUE(hello.received.startsWith("hello\t"));
        const QByteArray fromReceiver = hello.received.mid(helloEnd);
        EXPECT_TRUE(hello.sent == fromSender)
            << "the receiver got other bytes than the sender sent";
        EXPECT_TRUE(hi.sent == "welcome\t" + number + "\ftype\f" + fromReceiver)
            << "the sender got other bytes than the receiver sent";
        EXPECT_TRUE(fromReceiver.startsWith("ready\f"));
    }
};

TEST_P(TransferRouteTest, NoteAndFileBatchArriveWhole) {
    const auto bob = StartPeer(QStringLiteral("bob"));
    const auto alice = StartPeer(QStringLiteral("alice"));
    ASSERT_TRUE(bob && alice);
    const RefusingPort refusing;
    const QList<SourceFile> batch = MakeBatch();

    ASSERT_TRUE(alice->command(Command("note", bob->port(), refusing, kNoteText)));
    JoinAtRelay(*alice, *bob, 1);
    ASSERT_TRUE(alice->waitFor(QStringLiteral("event 100 1"), kWaitMs))
        << alice->lines().join(u'\n').toStdString();
    const auto note = bob->waitFor(QStringLiteral("received (.*rmb)"), kWaitMs);
    ASSERT_TRUE(note) << bob->lines().join(u'\n').toStdString();
    EXPECT_TRUE(bob->waitFor(QStringLiteral("receiving note ") + note->captured(1), 0));
    ExpectReceivedNote(note->captured(1), QStringLiteral("alice"), kNoteText);
    ExpectPassedThrough("msg\talice\t");

    ASSERT_TRUE(alice->command(Command("file", bob->port(), refusing, PathsOf(batch))));
    JoinAtRelay(*alice, *bob, 2);
    ASSERT_TRUE(alice->waitFor(QStringLiteral("event 100 2"), kWaitMs))
        << alice->lines().join(u'\n').toStdString();
    const auto files = bob->waitFor(QStringLiteral("received (.*rfb)"), kWaitMs);
    ASSERT_TRUE(files) << bob->lines().join(u'\n').toStdString();
    ExpectReceivedFiles(files->captured(1), QStringLiteral("alice"), batch, false);
    ExpectPassedThrough("file\talice\t");

    // Progress on both sides never claims the end before it.
    for (const auto& match : alice->matching(QStringLiteral("event (\\d+) \\d+")))
        EXPECT_NE(match.captured(1).toInt(), 1004) << "a failure was reported";
    for (const auto& match : bob->matching(QStringLiteral("progress (\\d+) (\\d+)")))
        EXPECT_TRUE(match.captured(1).toInt() <= 100 && match.captured(2) == u"0");
    EXPECT_TRUE(bob->matching(QStringLiteral("failed .*")).isEmpty());
    EXPECT_TRUE(alice->quit(kWaitMs));
    EXPECT_TRUE(bob->quit(kWaitMs));
}

INSTANTIATE_TEST_SUITE_P(Routes, TransferRouteTest,
                         ::testing::Values(RouteCase{"Direct", Route::Direct},
                                           RouteCase{"RefusedDirectThenRelay",
                                                     Route::RefusedToRelay},
                                           RouteCase{"SwitchedToRelay", Route::SwitchedByOwner}),
                         [](const auto& info) { return std::string(info.param.name); });

// One transfer worker or one per core, directly and through the relay: a
// file batch and a file offered in a chat arrive byte for byte.
struct WorkersCase {
    const char* name;
    int workers;  // 0: one per core
    bool relay;
};

class TransferWorkersTest : public TransferEndToEndTest,
                            public ::testing::WithParamInterface<WorkersCase> {
protected:
    QString Mode(int bobPort, QString& port) const {
        port = QString::number(GetParam().relay ? relay.port() : bobPort);
        return GetParam().relay ? QStringLiteral("switched") : QStringLiteral("direct");
    }
    void JoinAtRelay(TransferPeerProcess& alice, TransferPeerProcess& bob, int ownerData) {
        if (!GetParam().relay)
            return;
        const auto welcome =
            alice.waitFor(QStringLiteral("welcome (\\d+) %1").arg(ownerData), kWaitMs);
        ASSERT_TRUE(welcome) << alice.lines().join(u'\n').toStdString();
        ASSERT_TRUE(bob.command(QStringLiteral("relay-join ") + welcome->captured(1)));
    }
};

TEST_P(TransferWorkersTest, FilesArriveWholeWhateverTheWorkers) {
    const int workers = GetParam().workers;
    const auto bob = StartPeer(QStringLiteral("bob"), false, workers);
    const auto alice = StartPeer(QStringLiteral("alice"), false, workers);
    ASSERT_TRUE(bob && alice);
    QString port;
    const QString mode = Mode(bob->port(), port);

    const QList<SourceFile> batch = MakeBatch();
    ASSERT_TRUE(alice->command(
        QStringLiteral("file bob 127.0.0.1 %1 %2 %3").arg(port, mode, PathsOf(batch))));
    JoinAtRelay(*alice, *bob, 1);
    ASSERT_TRUE(alice->waitFor(QStringLiteral("event 100 1"), kWaitMs))
        << alice->lines().join(u'\n').toStdString();
    const auto files = bob->waitFor(QStringLiteral("received (.*rfb)"), kWaitMs);
    ASSERT_TRUE(files) << bob->lines().join(u'\n').toStdString();
    ExpectReceivedFiles(files->captured(1), QStringLiteral("alice"), batch, false);

    const SourceFile chatFile{dir.filePath(QStringLiteral("sources/chat.bin")),
                              PatternBytes(5 * 1024 * 1024 + 3, 21)};
    ASSERT_TRUE(WriteFile(chatFile.path, chatFile.bytes));
    ASSERT_TRUE(
        bob->command(QStringLiteral("chat-accept alice 4 9 k1 %1").arg(chatFile.bytes.size())));
    ASSERT_TRUE(bob->waitFor(QStringLiteral("accepted alice 4 9 k1"), kWaitMs));
    ASSERT_TRUE(alice->command(
        QStringLiteral("chatfile bob 127.0.0.1 %1 %2 4 9 k1 %3").arg(port, mode, chatFile.path)));
    const auto sending = alice->waitFor(QStringLiteral("sending 2 (\\d+)"), kWaitMs);
    ASSERT_TRUE(sending) << alice->lines().join(u'\n').toStdString();
    JoinAtRelay(*alice, *bob, 2);
    ASSERT_TRUE(alice->waitFor(QStringLiteral("event 100 ") + sending->captured(1), kWaitMs))
        << alice->lines().join(u'\n').toStdString();
    const auto arrived = bob->waitFor(QStringLiteral("received (.*chat/4-9\\.bin)"), kWaitMs);
    ASSERT_TRUE(arrived) << bob->lines().join(u'\n').toStdString();
    EXPECT_TRUE(ReadFile(arrived->captured(1)) == chatFile.bytes) << "the chat file differs";

    EXPECT_TRUE(bob->matching(QStringLiteral("failed .*")).isEmpty());
    EXPECT_TRUE(alice->quit(kWaitMs));
    EXPECT_TRUE(bob->quit(kWaitMs));
}

INSTANTIATE_TEST_SUITE_P(Workers, TransferWorkersTest,
                         ::testing::Values(WorkersCase{"OneWorkerDirect", 1, false},
                                           WorkersCase{"OneWorkerThroughTheRelay", 1, true},
                                           WorkersCase{"EveryCoreDirect", 0, false},
                                           WorkersCase{"EveryCoreThroughTheRelay", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The receiver is away: the relay keeps the note and the batch, and hands
// them out when the receiver logs in and fetches.
TEST_F(TransferEndToEndTest, StoredItemsArriveAfterTheReceiverLogsIn) {
    const QList<SourceFile> batch = MakeBatch();
    {
        const auto alice = StartPeer(QStringLiteral("alice"));
        ASSERT_TRUE(alice);
        const QString relayAt = QStringLiteral("127.0.0.1 %1 stored ").arg(relay.port());
        ASSERT_TRUE(alice->command(QStringLiteral("note bob ") + relayAt + kNoteText));
        ASSERT_TRUE(alice->waitFor(QStringLiteral("event 100 1"), kWaitMs))
            << alice->lines().join(u'\n').toStdString();
        ASSERT_TRUE(alice->command(QStringLiteral("file bob ") + relayAt + PathsOf(batch)));
        ASSERT_TRUE(alice->waitFor(QStringLiteral("event 100 2"), kWaitMs))
            << alice->lines().join(u'\n').toStdString();
        EXPECT_TRUE(alice->quit(kWaitMs));
    }
    ASSERT_TRUE(relay.waitForWaitingItems(QStringLiteral("bob"), 2, kWaitMs));
    const relayserver::RelayBookState kept = relay.snapshot();
    ASSERT_EQ(kept.waiting.size(), 2);
    EXPECT_EQ(kept.waiting[0].extension, u"rmb");
    EXPECT_EQ(kept.waiting[1].extension, u"rfb");
    EXPECT_EQ(relay.record(kept.waiting[0].fromSession).kind, RelayOpener::Kind::StoreNote);
    EXPECT_EQ(relay.record(kept.waiting[1].fromSession).kind, RelayOpener::Kind::StoreFiles);

    const auto bob = StartPeer(QStringLiteral("bob"));
    ASSERT_TRUE(bob);
    ASSERT_TRUE(bob->command(QStringLiteral("fetch")));
    const auto received = bob->waitForCount(QStringLiteral("received (.*)"), 2, kWaitMs);
    ASSERT_EQ(received.size(), 2) << bob->lines().join(u'\n').toStdString();
    EXPECT_TRUE(bob->waitFor(QStringLiteral("stored note .*rmb"), 0));
    EXPECT_TRUE(bob->waitFor(QStringLiteral("stored file .*rfb"), 0));

    const QStringList notes = ItemsIn(Home(QStringLiteral("bob")), QStringLiteral("ReceiveMessage"),
                                      QStringLiteral("bob"));
    const QStringList fileItems =
        ItemsIn(Home(QStringLiteral("bob")), QStringLiteral("ReceiveFile"), QStringLiteral("bob"));
    ASSERT_EQ(notes.size(), 1);
    ASSERT_EQ(fileItems.size(), 1);
    ExpectReceivedNote(notes[0], QStringLiteral("alice"), kNoteText);
    ExpectReceivedFiles(fileItems[0], QStringLiteral("alice"), batch, true);
    EXPECT_TRUE(relay.snapshot().waiting.isEmpty());
    EXPECT_TRUE(bob->quit(kWaitMs));
}

// One side goes away in the middle of a large file.
struct BreakCase {
    const char* name;
    bool killReceiver;
};

class TransferBreakTest : public TransferEndToEndTest,
                          public ::testing::WithParamInterface<BreakCase> {};

TEST_P(TransferBreakTest, TheSurvivorReportsAFailureAndKeepsNoPartialItem) {
    auto bob = StartPeer(QStringLiteral("bob"));
    auto alice = StartPeer(QStringLiteral("alice"));
    ASSERT_TRUE(bob && alice);
    const QString big = dir.filePath(QStringLiteral("large.bin"));
    ASSERT_TRUE(WriteFile(big, PatternBytes(48 * 1024 * 1024, 7)));

    ASSERT_TRUE(alice->command(
        QStringLiteral("file bob 127.0.0.1 %1 direct %2").arg(bob->port()).arg(big)));
    const auto receiving = bob->waitFor(QStringLiteral("receiving file (.*)"), kWaitMs);
    ASSERT_TRUE(receiving);
    const QString itemPath = receiving->captured(1);
    // Some of the file has come, most of it has not.
    ASSERT_TRUE(bob->waitFor(QStringLiteral("progress [2-9] 0"), kWaitMs))
        << bob->lines().join(u'\n').toStdString();

    if (GetParam().killReceiver) {
        bob->kill(kWaitMs);
        const auto ended = alice->waitFor(QStringLiteral("event (100|1004|1005) 1"), kWaitMs);
        ASSERT_TRUE(ended) << alice->lines().join(u'\n').toStdString();
        // The sender notices the end in a read (1004, closed before the
        // total) or in a send that fails (1005), whichever comes first.
        EXPECT_TRUE(ended->captured(1) == u"1004" || ended->captured(1) == u"1005")
            << ended->captured(0).toStdString();
        EXPECT_TRUE(alice->quit(kWaitMs));
        EXPECT_EQ(alice->matching(QStringLiteral("event (100|1004|1005) 1")).size(), 1)
            << alice->lines().join(u'\n').toStdString();
    } else {
        alice->kill(kWaitMs);
        const auto failed = bob->waitFor(QStringLiteral("(received|failed) (.*)"), kWaitMs);
        ASSERT_TRUE(failed) << bob->lines().join(u'\n').toStdString();
        EXPECT_EQ(failed->captured(0), QStringLiteral("failed %1 1").arg(itemPath));
        // What arrived is kept aside, never under the item's own name, by
        // the time the window hears of the failure.
        EXPECT_FALSE(QFileInfo::exists(itemPath));
        const QStringList left = ItemsIn(Home(QStringLiteral("bob")), QStringLiteral("ReceiveFile"),
                                         QStringLiteral("bob"));
        ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
        EXPECT_TRUE(left[0].startsWith(itemPath + QStringLiteral(".backup")));
        EXPECT_LT(QFileInfo(left[0]).size(), 48 * 1024 * 1024);
        EXPECT_TRUE(bob->quit(kWaitMs));
    }
}

INSTANTIATE_TEST_SUITE_P(Breaks, TransferBreakTest,
                         ::testing::Values(BreakCase{"ReceiverKilled", true},
                                           BreakCase{"SenderKilled", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the server's consent mode on, the receiver's user decides on a file
// batch; a note without attachments passes without a question.
struct ConsentCase {
    const char* name;
    bool file;
    const char* answer;  // nullptr: no question is asked
    bool arrives;
};

class TransferConsentTest : public TransferEndToEndTest,
                            public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(TransferConsentTest, TheReceiversAnswerDecides) {
    const ConsentCase& c = GetParam();
    const auto bob = StartPeer(QStringLiteral("bob"), true);
    const auto alice = StartPeer(QStringLiteral("alice"), true);
    ASSERT_TRUE(bob && alice);
    const QList<SourceFile> batch = MakeBatch();
    ASSERT_TRUE(alice->command(QStringLiteral("%1 bob 127.0.0.1 %2 direct %3")
                                   .arg(c.file ? "file" : "note")
                                   .arg(bob->port())
                                   .arg(c.file ? PathsOf(batch) : kNoteText)));
    ASSERT_TRUE(alice->waitFor(QStringLiteral("event 1011 1"), kWaitMs))
        << alice->lines().join(u'\n').toStdString();
    if (c.answer) {
        const auto ask = bob->waitFor(QStringLiteral("ask file (\\d+)"), kWaitMs);
        ASSERT_TRUE(ask) << bob->lines().join(u'\n').toStdString();
        // Nothing is written before the user agrees.
        EXPECT_TRUE(ItemsIn(Home(QStringLiteral("bob")), QStringLiteral("ReceiveFile"),
                            QStringLiteral("bob"))
                        .isEmpty());
        ASSERT_TRUE(bob->command(QStringLiteral("allow %1 %2").arg(ask->captured(1), c.answer)));
    }
    const auto ended = alice->waitFor(QStringLiteral("event (100|1004|1005|1012) 1"), kWaitMs);
    ASSERT_TRUE(ended) << alice->lines().join(u'\n').toStdString();
    const QString kindFolder =
        c.file ? QStringLiteral("ReceiveFile") : QStringLiteral("ReceiveMessage");
    if (c.arrives) {
        EXPECT_EQ(ended->captured(1), u"100");
        const auto received = bob->waitFor(QStringLiteral("received (.*)"), kWaitMs);
        ASSERT_TRUE(received) << bob->lines().join(u'\n').toStdString();
        if (c.file)
            ExpectReceivedFiles(received->captured(1), QStringLiteral("alice"), batch, false);
        else
            ExpectReceivedNote(received->captured(1), QStringLiteral("alice"), kNoteText);
    } else {
        EXPECT_EQ(ended->captured(1), u"1012");
        EXPECT_TRUE(bob->matching(QStringLiteral("receiving .*")).isEmpty());
        EXPECT_TRUE(
            ItemsIn(Home(QStringLiteral("bob")), kindFolder, QStringLiteral("bob")).isEmpty());
    }
    if (!c.answer) {
        EXPECT_TRUE(bob->matching(QStringLiteral("ask .*")).isEmpty());
    }
    EXPECT_TRUE(alice->quit(kWaitMs));
    EXPECT_TRUE(bob->quit(kWaitMs));
}

INSTANTIATE_TEST_SUITE_P(Consent, TransferConsentTest,
                         ::testing::Values(ConsentCase{"FileAccepted", true, "yes", true},
                                           ConsentCase{"FileRefused", true, "no", false},
                                           ConsentCase{"NoteWithoutAttachmentsPasses", false,
                                                       nullptr, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
