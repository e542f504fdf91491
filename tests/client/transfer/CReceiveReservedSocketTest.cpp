// The stored-items fetch against a relay that the test plays byte by byte
// on loopback: what the client asks and acknowledges, where each kind of
// item is saved and whom it is announced to, and what a failed item leaves.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/transfer/CReceiveReservedSocket.h"
#include "client/transfer/CReceiveReservedThread.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "core/ClientServices.h"
#include "core/SettingsKeys.h"
#include "core/TextCipher.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/transfer/ScriptedRelay.h"
#include "tests/platform/RefusingPort.h"
#include "tests/platform/TestThreads.h"

namespace {

using relay_test::RelayConnection;
using relay_test::ScriptedRelay;

const QString kUser = QStringLiteral("kim");
const QByteArray kGetRequest = "get kim";
const QByteArray kEndMark = "finish\f";

struct Message {
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    QString path;
    bool reserved = false;
    bool serverNotice = false;
    QByteArray fileBytes;  // the announced file as it was during the call
};

// A window that records what it gets. As the main view it answers the
// stored-item notices with `answer` and hands in `popup` as the progress
// window; as the main frame it reads the group message it is told about.
class RecordingWindow final : public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        Message got{message, wParam, lParam, {}, false, false, {}};
        std::intptr_t result = 0;
        if (message == transfer::UM_NOTIFY_START_RECEIVE_RESERVED_FILE_MD ||
            message == transfer::UM_NOTIFY_START_RECEIVE_RESERVED_MESSAGE_MD) {
            auto* socket = reinterpret_cast<CReceiveReservedSocket*>(lParam);
            got.path = *reinterpret_cast<const QString*>(wParam);
            got.reserved = socket->IsReservedReceive();
            got.serverNotice = socket->IsServerNoticeReceive();
            if (answer == 1)
                socket->SetProgressPopupId(popup);
            result = answer;
        } else if (message == transfer::UM_OPEN_RECV_GROUP_MESSAGE) {
            got.path = *reinterpret_cast<const QString*>(lParam);
            QFile file(got.path);
            if (file.open(QIODevice::ReadOnly))
                got.fileBytes = file.readAll();
        }
        std::lock_guard guard(lock);
        messages.push_back(got);
        return result;
    }
    std::vector<Message> received() const {
        std::lock_guard guard(lock);
        return messages;
    }
    std::vector<std::pair<std::uintptr_t, std::intptr_t>> progress() const {
        std::vector<std::pair<std::uintptr_t, std::intptr_t>> seen;
        for (const Message& m : received()) {
            if (m.message == transfer::UM_TRANSFER_PROGRESS)
                seen.emplace_back(m.wParam, m.lParam);
        }
        return seen;
    }

    std::intptr_t answer = 1;
    platform::WindowHandle popup;
    platform::WindowRegistration registration;

private:
    mutable std::mutex lock;
    std::vector<Message> messages;
};

class FrameServices final : public MainWindowServices {
public:
    platform::WindowHandle mainFrame() override { return frame; }
    platform::WindowHandle frame;
};

using Progress = std::vector<std::pair<std::uintptr_t, std::intptr_t>>;

QByteArray cipherOf(const QByteArray& plain) {
    QByteArray text;
    SeedEncryptBuffer(plain, text);
    return text;
}

// The plaintext as the client saves it: with the zero fill of its last block.
QByteArray padded(const QByteArray& plain) {
    QByteArray bytes = plain;
    bytes.append((16 - plain.size() % 16) % 16, '\0');
    return bytes;
}

QByteArray ack(qsizetype raw) {
    return "ok\t" + QByteArray::number(raw) + "\f";
}

// What the client sent on one connection.
struct Session {
    QByteArray request;
    QByteArray firstAck;
    QList<QByteArray> acks;
    bool closedByClient = false;
};

// Hands out one item: the header, then each cut of text once the cut before
// it was acknowledged, then (when `endMark`) the end mark on its own.
void handOut(ScriptedRelay& relay, Session& session, const QByteArray& header,
             const QList<QByteArray>& cuts, bool endMark = true) {
    std::unique_ptr<RelayConnection> client = relay.accept();
    if (!client)
        return;
    session.request = client->readUntil(kGetRequest);
    client->write(header);
    session.firstAck = client->readUntil("\f");
    qsizetype raw = 0;
    for (const QByteArray& cut : cuts) {
        client->write(cut);
        raw += cut.size();
        session.acks.append(client->readUntil(ack(raw)));
    }
    if (endMark) {
        client->write(kEndMark);
        session.acks.append(client->readUntil(ack(raw + kEndMark.size())));
    } else {
        client->close();
        return;
    }
    session.closedByClient = client->waitForClientClose();
}

// The last connection: nothing more waits.
void sayNo(ScriptedRelay& relay, Session& session) {
    std::unique_ptr<RelayConnection> client = relay.accept();
    if (!client)
        return;
    session.request = client->readUntil(kGetRequest);
    client->write("no\f");
    session.closedByClient = client->waitForClientClose();
    session.acks.append(client->pending());
}

class ReceiveReservedFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        config = dir.filePath(QStringLiteral("Messenger.Config"));
        CEnviromentInfo_::SetConfigFilePath(config);
        archive = dir.filePath(QStringLiteral("archive"));
        ASSERT_TRUE(QDir().mkpath(archive));
        ASSERT_TRUE(CIniWriter(config).WriteString(QString::fromLatin1(settings::kMessengerAppInfo),
                                                   QString::fromLatin1(settings::kDefaultMdPath),
                                                   archive));
        CMyInfo_::SetUserId(kUser);
        ASSERT_NO_FATAL_FAILURE(logInAfterEarlierLogout());
        CServerInfo_::SetRelayAddress(QStringLiteral("127.0.0.1"));
        CServerInfo_::SetRelayPort(relay.port());
        logPath = dir.filePath(QStringLiteral("client.log"));
        CLogFile::Instance().Open(logPath, false);
        owner.run([this] {
            for (RecordingWindow* window : {&view, &frame, &popup})
                window->registration =
                    platform::MessageDispatcher::instance().registerTarget(*window);
        });
        view.popup = popup.registration.handle();
        services.frame = frame.registration.handle();
        ClientServices::install(&services);
    }
    void TearDown() override {
        fetch.reset();
        relay.finish();
        if (loggedIn)
            CUpDownManager::Instance().cleanup();
        owner.run([this] {
            for (RecordingWindow* window : {&view, &frame, &popup})
                window->registration.reset();
        });
        ClientServices::install(static_cast<MainWindowServices*>(nullptr));
        CLogFile::Instance().Close();
        CServerInfo_::SetRelayAddress(QString());
        CServerInfo_::SetRelayPort(0);
        CMyInfo_::ClearAtLogout();
        CEnviromentInfo_::SetConfigFilePath(QString());
    }

    // A fetch runs only while the user is logged in: once a test before this
    // one has logged the process's transfer manager out, every fetch would
    // end before it connects. Such a manager is logged in again here, its
    // own fetch hearing on a relay of its own that nothing waits (so it never
    // takes a connection meant for `relay`), and logged out after the test.
    void logInAfterEarlierLogout() {
        if (!CUpDownManager::Instance().IsCleaningUp())
            return;
        ScriptedRelay loginRelay;
        Session loginFetch;
        loginRelay.play([&](ScriptedRelay& r) { sayNo(r, loginFetch); });
        CServerInfo_::SetRelayAddress(QStringLiteral("127.0.0.1"));
        CServerInfo_::SetRelayPort(loginRelay.port());
        CServerInfo_::SetP2PPort(0);
        loggedIn = CUpDownManager::Instance().init({});
        ASSERT_TRUE(loggedIn);
        loginRelay.finish();
        ASSERT_TRUE(loginFetch.closedByClient);
        ASSERT_FALSE(CUpDownManager::Instance().IsCleaningUp());
    }

    // Fetches one stored receipt of this text, then hears "no".
    bool fetchReceipt(const QByteArray& text) {
        const QByteArray receipt = cipherOf(text);
        Session item;
        Session last;
        relay.play([&](ScriptedRelay& r) {
            handOut(r, item, "r.rchk\t" + QByteArray::number(receipt.size()) + "\f", {receipt});
            sayNo(r, last);
        });
        return runFetch();
    }

    // Runs the fetch until it ends by itself.
    bool runFetch(bool reserved = false, bool relayStored = false) {
        fetch = std::make_unique<CReceiveReservedThread>(view.registration.handle(), reserved,
                                                         relayStored);
        if (!fetch->Start())
            return false;
        const bool ended = fetch->WaitForEnd(std::chrono::milliseconds(platform::test::kBoundMs));
        relay.finish();
        // The windows' thread handles what was posted to them before this.
        owner.run([] {});
        return ended;
    }
    static QString folder(const char* kind, const QString& user = kUser) {
        return CQuarrowMessengerApp::Instance().GetMDFolder(QString::fromLatin1(kind), user);
    }
    static QStringList filesIn(const QString& path) {
        return QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString logText() {
        CLogFile::Instance().Close();
        const QString text = platform::Cp949Codec::decode(read(logPath));
        CLogFile::Instance().Open(logPath, true);
        return text;
    }

    QTemporaryDir dir;
    QString config;
    QString archive;
    QString logPath;
    ScriptedRelay relay;
    platform::test::OwnerThread owner;
    RecordingWindow view;
    RecordingWindow frame;
    RecordingWindow popup;
    FrameServices services;
    std::unique_ptr<CReceiveReservedThread> fetch;
    bool loggedIn = false;  // this fixture logged the transfer manager in
};

TEST_F(ReceiveReservedFixture, NothingWaitingEndsAtOnceWithoutAnyMessage) {
    Session last;
    relay.play([&](ScriptedRelay& r) { sayNo(r, last); });

    ASSERT_TRUE(runFetch());

    EXPECT_EQ(last.request, kGetRequest);
    EXPECT_TRUE(last.closedByClient);
    EXPECT_EQ(last.acks.value(0), QByteArray()) << "nothing is sent after \"no\"";
    EXPECT_TRUE(view.received().empty());
    EXPECT_TRUE(frame.received().empty());
    EXPECT_TRUE(popup.received().empty());
}

TEST_F(ReceiveReservedFixture, ConnectionRefusedEndsTheFetch) {
    platform::test::RefusingPort refusing;
    CServerInfo_::SetRelayPort(refusing.port());

    ASSERT_TRUE(runFetch());

    EXPECT_TRUE(view.received().empty());
    EXPECT_TRUE(frame.received().empty());
}

TEST_F(ReceiveReservedFixture, RelayThatDropsTheRequestUnansweredEndsTheFetch) {
    Session dropped;
    relay.play([&](ScriptedRelay& r) {
        std::unique_ptr<RelayConnection> client = r.accept();
        if (!client)
            return;
        dropped.request = client->readUntil(kGetRequest);
        client->close();
    });

    // Asking again would meet the same closed door forever; the fetch ends
    // and waits for the next trigger.
    ASSERT_TRUE(runFetch());

    EXPECT_EQ(dropped.request, kGetRequest);
    EXPECT_TRUE(view.received().empty());
    EXPECT_TRUE(frame.received().empty());
    EXPECT_TRUE(popup.received().empty());
}

struct KindCase {
    const char* label;
    QByteArray name;
    const char* folderKind;
    // The window told: the main view (notes, files) or the main frame.
    std::uint32_t viewMessage;
    std::uint32_t frameMessage;
    bool reserved;
    bool relayStored;
};

void PrintTo(const KindCase& kind, std::ostream* out) {
    *out << kind.label;
}

class StoredKinds : public ReceiveReservedFixture, public testing::WithParamInterface<KindCase> {};

TEST_P(StoredKinds, AreSavedInTheirFolderAndAnnounced) {
    const KindCase& kind = GetParam();
    const QByteArray plain = "The item's own bytes, 37 of them.....";  // not a whole block
    const QByteArray text = cipherOf(plain);
    Session item;
    Session last;
    relay.play([&](ScriptedRelay& r) {
        handOut(r, item, kind.name + "\t" + QByteArray::number(text.size()) + "\f", {text});
        sayNo(r, last);
    });

    ASSERT_TRUE(runFetch(kind.reserved, kind.relayStored));

    const QString saved = folder(kind.folderKind) + QString::fromLatin1(kind.name);
    EXPECT_EQ(read(saved), padded(plain)) << "the zero fill of the last block stays";
    EXPECT_EQ(QFileInfo(saved).permissions() &
                  (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    EXPECT_EQ(item.request, kGetRequest);
    EXPECT_EQ(item.firstAck, QByteArray("ok\t0\f"));
    EXPECT_EQ(item.acks.last(), ack(text.size() + kEndMark.size()));
    EXPECT_TRUE(item.closedByClient);
    EXPECT_EQ(last.request, kGetRequest) << "the next item is asked on a new connection";

    const std::vector<Message> toView = view.received();
    const std::vector<Message> toFrame = frame.received();
    if (kind.viewMessage) {
        ASSERT_EQ(toView.size(), 1u);
        EXPECT_EQ(toView[0].message, kind.viewMessage);
        EXPECT_EQ(toView[0].path, saved);
        EXPECT_EQ(toView[0].reserved, kind.reserved);
        EXPECT_EQ(toView[0].serverNotice, kind.relayStored);
        EXPECT_EQ(popup.progress(), (Progress{{transfer::progress::kDone, 0}}))
            << "all of the text in one read leaves no percent to show";
    } else {
        EXPECT_TRUE(toView.empty());
        EXPECT_TRUE(popup.received().empty());
    }
    if (kind.frameMessage) {
        ASSERT_EQ(toFrame.size(), 1u);
        EXPECT_EQ(toFrame[0].message, kind.frameMessage);
        EXPECT_EQ(toFrame[0].path, saved);
        EXPECT_EQ(toFrame[0].fileBytes, padded(plain)) << "complete when the frame opens it";
    } else {
        EXPECT_TRUE(toFrame.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StoredKinds,
    testing::Values(KindCase{"note", "kim1228093000.rmb", "ReceiveMessage",
                             transfer::UM_NOTIFY_START_RECEIVE_RESERVED_MESSAGE_MD, 0, true, false},
                    KindCase{"file, extension in capitals", "lee1228093000.RFB", "ReceiveFile",
                             transfer::UM_NOTIFY_START_RECEIVE_RESERVED_FILE_MD, 0, false, true},
                    KindCase{"group message", "park1228093000.rgb", "ReceiveGroupMessage", 0,
                             transfer::UM_OPEN_RECV_GROUP_MESSAGE, false, false}),
    [](const testing::TestParamInfo<KindCase>& info) {
        return std::string(info.param.name.contains("rmb")   ? "Note"
                           : info.param.name.contains("RFB") ? "File"
                                                             : "GroupMessage");
    });

TEST_F(ReceiveReservedFixture, EndMarkInTheSameReadAsTheLastBlockEndsTheItem) {
    const QByteArray plain = "two blocks of note text, 32 byte";
    const QByteArray text = cipherOf(plain);
    const QByteArray header = "kim1.rmb\t" + QByteArray::number(text.size()) + "\f";
    Session item;
    Session last;
    relay.play([&](ScriptedRelay& r) {
        std::unique_ptr<RelayConnection> client = r.accept();
        if (!client)
            return;
        item.request = client->readUntil(kGetRequest);
        // The whole item in one write, well within one read of the client.
        client->write(header + text + kEndMark);
        item.acks.append(client->readUntil(ack(text.size() + kEndMark.size())));
        item.closedByClient = client->waitForClientClose();
        sayNo(r, last);
    });

    ASSERT_TRUE(runFetch());

    EXPECT_EQ(read(folder("ReceiveMessage") + "kim1.rmb"), plain);
    EXPECT_EQ(item.acks.value(0), "ok\t0\f" + ack(text.size() + kEndMark.size()));
    EXPECT_TRUE(item.closedByClient);
    EXPECT_EQ(popup.progress(), (Progress{{transfer::progress::kDone, 0}}));
}

TEST_F(ReceiveReservedFixture, ProgressGoesOncePerPercentAndEndsAtDone) {
    const QByteArray text = cipherOf(QByteArray(64, 'n'));  // four blocks, 96 characters
    QList<QByteArray> cuts;
    for (int i = 0; i < 4; ++i)
        cuts.append(text.mid(i * 24, 24));
    Session item;
    Session last;
    relay.play([&](ScriptedRelay& r) {
        handOut(r, item, "kim2.rmb\t96\f", cuts);
        sayNo(r, last);
    });

    ASSERT_TRUE(runFetch());

    EXPECT_EQ(item.acks, (QList<QByteArray>{ack(24), ack(48), ack(72), ack(96), ack(103)}));
    EXPECT_EQ(popup.progress(),
              (Progress{{25, 0}, {50, 0}, {75, 0}, {transfer::progress::kDone, 0}}));
}

TEST_F(ReceiveReservedFixture, SizePast4GiBIsTakenAsTheRelaySaysIt) {
    const QByteArray plain = "a small part";
    const QByteArray text = cipherOf(plain);
    Session item;
    Session last;
    relay.play([&](ScriptedRelay& r) {
        handOut(r, item, "big.rfb\t5000000000\f", {text});
        sayNo(r, last);
    });

    ASSERT_TRUE(runFetch());

    EXPECT_EQ(item.firstAck, QByteArray("ok\t0\f"));
    EXPECT_EQ(read(folder("ReceiveFile") + "big.rfb"), padded(plain));
    EXPECT_EQ(popup.progress(), (Progress{{0, 0}, {transfer::progress::kDone, 0}}));
}

TEST_F(ReceiveReservedFixture, TwoReceiptsAppendTwoLinesToTheReadLog) {
    const QByteArray first = cipherOf("RCVCHK\tlee\tM\t20261228093000\t20261228101500\f");
    const QByteArray second = cipherOf("RCVCHK\tpark\tM\t20261228093000\t20261228103000\f");
    Session one;
    Session two;
    Session last;
    relay.play([&](ScriptedRelay& r) {
        handOut(r, one, "kim.rchk\t" + QByteArray::number(first.size()) + "\f", {first});
        handOut(r, two, "kim.rchk\t" + QByteArray::number(second.size()) + "\f", {second});
        sayNo(r, last);
    });

    ASSERT_TRUE(runFetch());

    EXPECT_EQ(read(folder("SendMessage") + "20261228093000.log"),
              QByteArray("lee:20261228101500\npark:20261228103000\n"));
    EXPECT_EQ(filesIn(folder("temp", QString())),
              (QStringList{QStringLiteral("kim.rchk"), QStringLiteral("kim_1.rchk")}))
        << "the downloaded copies stay, the second under a fresh name";
    EXPECT_TRUE(view.received().empty());
}

// A reader or a time that would break the read log's lines would let one
// receipt write receipts of others: such a receipt writes nothing.
TEST_F(ReceiveReservedFixture, ReceiptThatWouldWriteOtherLinesWritesNoReadLog) {
    ASSERT_TRUE(fetchReceipt("RCVCHK\tlee\nforged\tM\t20261228093000\t20261228101500\f"));

    EXPECT_TRUE(filesIn(folder("SendMessage")).isEmpty());
    EXPECT_TRUE(logText().contains(QStringLiteral("[ ERROR ] RCVCHK - Invalid reader or time.")))
        << logText().toStdString();
}

TEST_F(ReceiveReservedFixture, ReceiptOfAnUnknownTypeWritesNoReadLog) {
    ASSERT_TRUE(fetchReceipt("RCVCHK\tlee\tX\t20261228093000\t20261228101500\f"));

    EXPECT_TRUE(filesIn(folder("SendMessage")).isEmpty());
    EXPECT_TRUE(filesIn(folder("SendFile")).isEmpty());
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("[ ERROR ] RCVCHK - Invalid type. type(X)")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[ ERROR ] RCVCHK - Can not file open.")));
}

struct UnknownHeaderCase {
    const char* label;
    QByteArray header;
    QString parameter0;
};

void PrintTo(const UnknownHeaderCase& header, std::ostream* out) {
    *out << header.label;
}

class UnknownHeaders : public ReceiveReservedFixture,
                       public testing::WithParamInterface<UnknownHeaderCase> {};

TEST_P(UnknownHeaders, EndOnlyTheirItemAndSaveNothing) {
    Session item;
    Session last;
    relay.play([&](ScriptedRelay& r) {
        std::unique_ptr<RelayConnection> client = r.accept();
        if (!client)
            return;
        item.request = client->readUntil(kGetRequest);
        client->write(GetParam().header);
        item.closedByClient = client->waitForClientClose();
        item.acks.append(client->pending());
        sayNo(r, last);
    });

    ASSERT_TRUE(runFetch());

    EXPECT_TRUE(item.closedByClient);
    EXPECT_EQ(item.acks.value(0), QByteArray()) << "no \"ok\" for an unknown header";
    EXPECT_EQ(last.request, kGetRequest) << "the fetch goes on with the next item";
    for (const char* kind : {"ReceiveMessage", "ReceiveFile", "ReceiveGroupMessage"})
        EXPECT_TRUE(filesIn(folder(kind)).isEmpty()) << kind;
    EXPECT_TRUE(filesIn(folder("temp", QString())).isEmpty());
    EXPECT_TRUE(view.received().empty());
    const QString log = logText();
    EXPECT_TRUE(
        log.contains(QStringLiteral("[ ERROR ] CReceiveReservedSocket::Process() Unknown Packet")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("\t[ ERRORINFO ] Parameter0 : ") + GetParam().parameter0));
}

INSTANTIATE_TEST_SUITE_P(
    Headers, UnknownHeaders,
    testing::Values(UnknownHeaderCase{"NameIsOnlyTheExtension", "rmb\t24\f", "rmb"},
                    UnknownHeaderCase{"OtherExtension", "notes.txt\t24\f", "notes.txt"},
                    UnknownHeaderCase{"SizeNotANumber", "a.rmb\t24x\f", "a.rmb"},
                    UnknownHeaderCase{"NoSize", "a.rmb\f", "a.rmb"}),
    [](const testing::TestParamInfo<UnknownHeaderCase>& info) { return info.param.label; });

TEST_F(ReceiveReservedFixture, NameThatClimbsOutStaysInsideItsFolder) {
    const QByteArray text = cipherOf("escape attempt");
    Session item;
    Session last;
    relay.play([&](ScriptedRelay& r) {
        handOut(r, item, "../../evil.rmb\t24\f", {text});
        sayNo(r, last);
    });

    ASSERT_TRUE(runFetch());

    const QString inside = folder("ReceiveMessage");
    ASSERT_EQ(filesIn(inside), QStringList{QStringLiteral("..%2F..%2Fevil.rmb")});
    EXPECT_EQ(read(inside + QStringLiteral("..%2F..%2Fevil.rmb")), padded("escape attempt"));
    EXPECT_FALSE(QFileInfo::exists(archive + QStringLiteral("/evil.rmb")));
    EXPECT_FALSE(QFileInfo::exists(archive + QStringLiteral("/ReceiveMessage/evil.rmb")));
    ASSERT_EQ(view.received().size(), 1u);
    EXPECT_EQ(view.received()[0].path, inside + QStringLiteral("..%2F..%2Fevil.rmb"));
}

TEST_F(ReceiveReservedFixture, ItemNeverReplacesAFileThatIsThere) {
    const QString inside = folder("ReceiveMessage");
    write(inside + "kim3.rmb", "the user's own file");
    const QByteArray text = cipherOf("the stored note");
    Session item;
    Session last;
    relay.play([&](ScriptedRelay& r) {
        handOut(r, item, "kim3.rmb\t24\f", {text});
        sayNo(r, last);
    });

    ASSERT_TRUE(runFetch());

    EXPECT_EQ(read(inside + "kim3.rmb"), QByteArray("the user's own file"));
    EXPECT_EQ(read(inside + "kim3_1.rmb"), padded("the stored note"));
    ASSERT_EQ(view.received().size(), 1u);
    EXPECT_EQ(view.received()[0].path, inside + "kim3_1.rmb");
}

TEST_F(ReceiveReservedFixture, RelayClosingMidItemKeepsThePartUnderAFreshBackupName) {
    const QString inside = folder("ReceiveMessage");
    write(inside + "kim4.rmb.backup", "an older backup");
    const QByteArray text = cipherOf(QByteArray(64, 'p'));
    Session item;
    Session last;
    relay.play([&](ScriptedRelay& r) {
        handOut(r, item, "kim4.rmb\t96\f", {text.left(48)}, false);
        sayNo(r, last);
    });

    ASSERT_TRUE(runFetch());

    EXPECT_FALSE(QFileInfo::exists(inside + "kim4.rmb"));
    EXPECT_EQ(read(inside + "kim4.rmb.backup"), QByteArray("an older backup"));
    EXPECT_EQ(read(inside + "kim4.rmb.1.backup"), QByteArray(32, 'p'));
    EXPECT_EQ(popup.progress(), (Progress{{50, 0}, {0, transfer::progress::kFailed}}));
    EXPECT_EQ(last.request, kGetRequest) << "the fetch goes on with the next item";
    const QString log = logText();
    EXPECT_TRUE(log.contains(
        QStringLiteral("[ ERROR ] CReceiveReservedSocket::FinishDownload() Download failed.")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("TotalDownloadFileSize(96), CurrentDownloadFileSize(48)")));
}

TEST_F(ReceiveReservedFixture, MainViewThatDoesNotTakeTheNoticeFailsTheItem) {
    view.answer = 0;
    const QByteArray text = cipherOf("unannounced");
    Session item;
    Session last;
    relay.play([&](ScriptedRelay& r) {
        std::unique_ptr<RelayConnection> client = r.accept();
        if (!client)
            return;
        item.request = client->readUntil(kGetRequest);
        client->write("kim5.rmb\t24\f");
        item.firstAck = client->readUntil("\f");
        item.closedByClient = client->waitForClientClose();
        sayNo(r, last);
    });

    ASSERT_TRUE(runFetch());

    EXPECT_EQ(item.firstAck, QByteArray("ok\t0\f"));
    EXPECT_TRUE(item.closedByClient);
    const QString inside = folder("ReceiveMessage");
    EXPECT_EQ(filesIn(inside), QStringList{QStringLiteral("kim5.rmb.backup")});
    EXPECT_TRUE(popup.received().empty());
    EXPECT_TRUE(logText().contains(
        QStringLiteral("[ ERROR ] CReceiveReservedSocket::Process() "
                       "UM_NOTIFY_START_RECEIVE_RESERVED_MESSAGE_MD call failed")));
}

TEST_F(ReceiveReservedFixture, TextThatIsNotTheItemsFailsIt) {
    Session item;
    Session last;
    relay.play([&](ScriptedRelay& r) {
        std::unique_ptr<RelayConnection> client = r.accept();
        if (!client)
            return;
        item.request = client->readUntil(kGetRequest);
        client->write("kim6.rmb\t240\f");
        item.firstAck = client->readUntil("\f");
        client->write(QByteArray(40, 'A'));  // no block ends anywhere in it
        item.closedByClient = client->waitForClientClose();
        sayNo(r, last);
    });

    ASSERT_TRUE(runFetch());

    EXPECT_TRUE(item.closedByClient);
    EXPECT_EQ(filesIn(folder("ReceiveMessage")), QStringList{QStringLiteral("kim6.rmb.backup")});
    EXPECT_EQ(popup.progress(), (Progress{{0, transfer::progress::kFailed}}));
}

TEST_F(ReceiveReservedFixture, FetchEndedMidItemFailsTheItem) {
    const QByteArray text = cipherOf(QByteArray(64, 'q'));
    Session item;
    relay.play([&](ScriptedRelay& r) {
        std::unique_ptr<RelayConnection> client = r.accept();
        if (!client)
            return;
        item.request = client->readUntil(kGetRequest);
        client->write("kim8.rmb\t96\f");
        item.firstAck = client->readUntil("\f");
        client->write(text.left(48));
        item.acks.append(client->readUntil(ack(48)));
        item.closedByClient = client->waitForClientClose();
    });
    fetch = std::make_unique<CReceiveReservedThread>(view.registration.handle(), false, false);
    ASSERT_TRUE(fetch->Start());
    ASSERT_TRUE(platform::test::pollUntil([&] { return !popup.progress().empty(); }));

    fetch.reset();  // as the transfer manager does at logout
    relay.finish();

    EXPECT_TRUE(item.closedByClient);
    const QString inside = folder("ReceiveMessage");
    EXPECT_EQ(filesIn(inside), QStringList{QStringLiteral("kim8.rmb.backup")});
    EXPECT_EQ(read(inside + "kim8.rmb.backup"), QByteArray(32, 'q'));
    ASSERT_TRUE(platform::test::pollUntil([&] { return popup.progress().size() == 2; }));
    EXPECT_EQ(popup.progress(), (Progress{{50, 0}, {0, transfer::progress::kFailed}}));
}

}  // namespace
