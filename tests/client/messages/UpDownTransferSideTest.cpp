// The real transfer side over loopback: one note with formatted text and
// two attachments goes through the send engine and the real transfer
// manager to a second client (the peer program of the transfer tests),
// directly and left on the relay double for it while it is away; what
// arrives is compared byte for byte with what was sent.

#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "client/messages/NoteSendItem.h"
#include "client/messages/SendFlowParameters.h"
#include "client/messages/TransferSendEngine.h"
#include "client/messages/UpDownTransferSide.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/archive/CReceiveMessageMD.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CServerInfo_.h"
#include "platform/MessageDispatcher.h"
#include "platform/ScriptedPrompt.h"
#include "platform/WindowHandle.h"
#include "platform/rtf/RtfWriter.h"
#include "tests/client/messages/SendEngineDoubles.h"
#include "tests/integration/transfer/PatternBytes.h"
#include "tests/integration/transfer/TransferPeerProcess.h"
#include "tests/servers/relay/RelayServer.h"

namespace messagestest {
namespace {

constexpr int kWaitMs = 20000;

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The window the engine works for: the transfers' events come to it as
// window messages and go on to the engine.
class EngineWindow final : public RecordingHost, public platform::MessageTarget {
public:
    EngineWindow() : registration(platform::MessageDispatcher::instance().registerTarget(*this)) {
        window = registration.handle();
    }
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (engine && message == transfer::UM_TRANSFER_EVENT)
            engine->OnTransferEvent(wParam, lParam);
        else if (engine && message == transfer::UM_RELAY_WELCOME)
            engine->OnRelayWelcome(std::uint32_t(wParam), lParam);
        return 0;
    }

    platform::WindowRegistration registration;
    TransferSendEngine* engine = nullptr;
};

class RealTransferSideTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(relay.listen(0));
        relay.setQuietMs(30);
        previousConfig = CEnviromentInfo_::GetConfigFilePath();
        const QString config = dir.filePath(QStringLiteral("Messenger.Config"));
        CEnviromentInfo_::SetConfigFilePath(config);
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("md")));
        CIniWriter(config).WriteString(QStringLiteral("MessengerAppInfo"),
                                       QStringLiteral("DEFAULT_MD_PATH"),
                                       dir.filePath(QStringLiteral("md")));
        platform::setPrompt(&prompts);
        CMyInfo_::SetUserId(QStringLiteral("alice"));
        CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("MF_ALLOW_MODE:N"));
        CServerInfo_::SetP2PPort(0);
        CServerInfo_::SetRelayAddress(QStringLiteral("127.0.0.1"));
        CServerInfo_::SetRelayPort(relay.port());
        ASSERT_TRUE(CUpDownManager::Instance().init(window.window));

        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QString::fromUtf8("회의 "), bold);
        cursor.insertText(QString::fromUtf8("자료입니다."));
        source.note.title = QString::fromUtf8("주간 회의");
        source.note.plainText = document.toPlainText();
        source.note.richText = platform::RtfWriter::write(document);
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("files")));
        files = {PatternBytes(3000, 1), PatternBytes(70001, 2)};
        const QStringList names{QString::fromUtf8("안건.txt"), QStringLiteral("drawing.bin")};
        for (qsizetype at = 0; at < files.size(); ++at) {
            const QString path = dir.filePath(QStringLiteral("files/") + names[at]);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) &&
                        file.write(files[at]) == files[at].size());
            source.note.attachments.append({path, names[at], quint64(files[at].size())});
        }
        window.engine = &engine;
        window.onLeave = [this] { engine.ResetSending(); };
        rows.Add(QStringLiteral("bob"));
    }
    void TearDown() override {
        CUpDownManager::Instance().cleanup();
        platform::setPrompt(nullptr);
        CDBEmulator::Instance().Clear();
        CMyInfo_::ClearAtLogout();
        CServerInfo_::SetRelayAddress(QString());
        CServerInfo_::SetRelayPort(0);
        CServerInfo_::SetP2PPort(0);
        CEnviromentInfo_::SetConfigFilePath(previousConfig);
    }

    QString Home() const { return dir.filePath(QStringLiteral("home-bob")); }
    std::unique_ptr<TransferPeerProcess> StartBob() {
        auto peer = std::make_unique<TransferPeerProcess>();
        EXPECT_TRUE(QDir().mkpath(Home()));
        TransferPeerProcess::Options options;
        options.user = QStringLiteral("bob");
        options.home = Home();
        options.relay = QStringLiteral("127.0.0.1:%1").arg(relay.port());
        if (!peer->start(QStringLiteral(TESSALY_TRANSFER_PEER), options, kWaitMs)) {
            ADD_FAILURE() << peer->error().toStdString();
            return nullptr;
        }
        return peer;
    }
    // The note data that went out.
    void SendAndWaitForDelivery(QByteArray& sent) {
        engine.StartTransfers();
        ASSERT_EQ(engine.TransferIds().size(), 1);
        sent = engine.Payload().bytes;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return rows.rows[0].value == SendRecipientRows::kDelivered; }, kWaitMs))
            << rows.rows[0].texts.join(u'|').toStdString();
        EXPECT_EQ(window.closes, 1);
        EXPECT_EQ(prompts.lastRequest().caption, QString::fromUtf8("전송 성공"));
    }
    // Bob's note holds the note data, then both files; a note fetched from
    // the relay may keep the zero fill of the last cipher block.
    void ExpectArrived(const QString& path, const QByteArray& sent, bool zeroFill) {
        const QByteArray arrived = ReadFile(path);
        const QByteArray expected = sent + files[0] + files[1];
        ASSERT_GE(arrived.size(), expected.size());
        EXPECT_TRUE(arrived.left(expected.size()) == expected);
        const QByteArray rest = arrived.mid(expected.size());
        if (zeroFill) {
            EXPECT_LT(rest.size(), 16);
            EXPECT_EQ(rest, QByteArray(rest.size(), '\0'));
        } else {
            EXPECT_TRUE(rest.isEmpty());
        }
        CReceiveMessageMD note(path, nullptr);
        ASSERT_TRUE(note.IsLoaded());
        EXPECT_EQ(note.GetTitle(), source.note.title);
        QList<MDFieldEntry> entries;
        note.GetAttachments(entries);
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(entries[0].strName, QString::fromUtf8("안건.txt"));
    }

    QTemporaryDir dir;
    relayserver::RelayServer relay;
    QString previousConfig;
    platform::ScriptedPrompt prompts;
    QList<QByteArray> files;
    VectorRows rows;
    EngineWindow window;
    FixedNoteSource source;
    UpDownTransferSide transfers{UpDownTransferSide::NoteSockets()};
    NoteSendItem item{source, window};
    TransferSendEngine engine{rows, window, item, transfers, SendFlowParameters::ForNotes()};
};

TEST_F(RealTransferSideTest, ADirectNoteArrivesByteForByte) {
    const auto bob = StartBob();
    ASSERT_TRUE(bob);
    CDBEmulator::Instance().AddOrganization(QStringLiteral("bob"), QStringLiteral("D1"),
                                            QStringLiteral("127.0.0.1"), QStringLiteral("1"),
                                            QString::fromUtf8("밥#"));
    CServerInfo_::SetP2PPort(bob->port());
    QByteArray sent;
    ASSERT_NO_FATAL_FAILURE(SendAndWaitForDelivery(sent));
    const auto received = bob->waitFor(QStringLiteral("received (.*)"), kWaitMs);
    ASSERT_TRUE(received) << bob->lines().join(u'\n').toStdString();
    ExpectArrived(received->captured(1), sent, false);
    EXPECT_TRUE(bob->quit(kWaitMs));
}

TEST_F(RealTransferSideTest, ANoteForAnAwayRecipientWaitsOnTheRelay) {
    CDBEmulator::Instance().AddOrganization(QStringLiteral("bob"), QStringLiteral("D1"), QString(),
                                            QStringLiteral("0"), QString::fromUtf8("밥#"));
    QByteArray sent;
    ASSERT_NO_FATAL_FAILURE(SendAndWaitForDelivery(sent));
    ASSERT_TRUE(relay.waitForWaitingItems(QStringLiteral("bob"), 1, kWaitMs));
    const auto bob = StartBob();
    ASSERT_TRUE(bob);
    ASSERT_TRUE(bob->command(QStringLiteral("fetch")));
    const auto received = bob->waitFor(QStringLiteral("received (.*)"), kWaitMs);
    ASSERT_TRUE(received) << bob->lines().join(u'\n').toStdString();
    ExpectArrived(received->captured(1), sent, true);
    EXPECT_TRUE(bob->quit(kWaitMs));
}

}  // namespace
}  // namespace messagestest
