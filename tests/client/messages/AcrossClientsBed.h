#pragma once
// The bed of the tests that send from one client to another end to end:
// kimmj logged in to the local messenger server, the relay double on
// loopback, the real transfer manager owned by a window that receives
// nothing, the shipped captions of the sending windows, two files to send
// (a Korean name and 3,000 bytes, a plain name and 70,001 bytes), and the
// recipient as a second client: the peer program of the transfer tests,
// reached by the route of the test's case: directly, through a relay
// session (its directory address a host name), or away, fetching from the
// relay what was left there.

#include <memory>
#include <string>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "client/messages/CSendItemFrameWnd.h"
#include "client/messages/CSendItemView.h"
#include "client/transfer/CUpDownManager.h"
#include "core/CDBEmulator.h"
#include "core/CIniReader.h"
#include "core/CServerInfo_.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/messages/MessagesServerTest.h"
#include "tests/integration/transfer/PatternBytes.h"
#include "tests/integration/transfer/TransferPeerProcess.h"
#include "tests/servers/relay/RelayServer.h"

namespace messagestest {

// The owner window of the transfer manager: this client receives nothing.
class QuietOwner final : public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override { return 0; }
    platform::WindowRegistration registration =
        platform::MessageDispatcher::instance().registerTarget(*this);
};

enum class Route { Direct, RelaySession, Stored };

struct RouteCase {
    const char* name;
    Route route;
};

inline const RouteCase kRouteCases[] = {{"Direct", Route::Direct},
                                        {"RelaySession", Route::RelaySession},
                                        {"StoredForAnAwayRecipient", Route::Stored}};

inline std::string RouteName(const ::testing::TestParamInfo<RouteCase>& info) {
    return info.param.name;
}

class AcrossClientsBed : public MessagesServerTest,
                         public ::testing::WithParamInterface<RouteCase> {
protected:
    void SetUp() override {
        MessagesServerTest::SetUp();
        ASSERT_TRUE(LogIn());
        ASSERT_TRUE(relay.listen(0));
        relay.setQuietMs(30);
        CServerInfo_::SetRelayAddress(QStringLiteral("127.0.0.1"));
        CServerInfo_::SetRelayPort(relay.port());
        CServerInfo_::SetP2PPort(0);
        ASSERT_TRUE(CUpDownManager::Instance().init(owner.registration.handle()));
        // The windows' captions, as the shipped settings name them.
        for (const char* key : {"SEND_MSG_DLG_CAPTION_TEXT", "SEND_FILE_DLG_CAPTION_TEXT"}) {
            setting("OtherAppCaptionInfo", key,
                    CIniReader(QStringLiteral(SHIPPED_MESSENGER_CONFIG))
                        .GetString(QStringLiteral("OtherAppCaptionInfo"), QString::fromLatin1(key),
                                   QString()));
        }
        ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("attach")));
        const QStringList names{text("안건.txt"), QStringLiteral("drawing.bin")};
        files = {PatternBytes(3000, 1), PatternBytes(70001, 2)};
        for (qsizetype at = 0; at < names.size(); ++at) {
            const QString path = data.filePath(QStringLiteral("attach/") + names[at]);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) &&
                        file.write(files[at]) == files[at].size());
            paths << path;
        }
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CUpDownManager::Instance().cleanup();
        CServerInfo_::SetRelayAddress(QString());
        CServerInfo_::SetRelayPort(0);
        CServerInfo_::SetP2PPort(0);
        MessagesServerTest::TearDown();
    }

    bool IsStored() const { return GetParam().route == Route::Stored; }
    // Away for the stored route, online otherwise.
    QString Recipient() const { return IsStored() ? kOfflineId : kOnlineId; }

    // Before the sending: the recipient's client runs, at the address of
    // the route, unless it is away.
    std::unique_ptr<TransferPeerProcess> StartReachableRecipient() {
        if (IsStored())
            return nullptr;
        std::unique_ptr<TransferPeerProcess> peer = StartPeer(Recipient());
        if (!peer)
            return nullptr;
        const bool direct = GetParam().route == Route::Direct;
        EXPECT_TRUE(CDBEmulator::Instance().SetAddress(
            Recipient(), direct ? QStringLiteral("127.0.0.1") : QStringLiteral("localhost")));
        if (direct)
            CServerInfo_::SetP2PPort(peer->port());
        return peer;
    }
    // Right after Send: the recipient joins its relay session.
    void JoinWhenRelayed(TransferPeerProcess* peer) {
        if (GetParam().route == Route::RelaySession) {
            ASSERT_NE(peer, nullptr);
            ASSERT_NO_FATAL_FAILURE(JoinTheRelaySession(*peer, Recipient()));
        }
    }
    // Presses the window's Send and waits until the whole sending has
    // succeeded: the recipient joins its relay session, the success box
    // shows `successText` and the window closes.
    void SendAndSucceed(CSendItemFrameWnd& frame, TransferPeerProcess* peer,
                        const QString& successText) {
        QPointer<CSendItemFrameWnd> window(&frame);
        QTest::mouseClick(&window->GetItemView()->SendButton(), Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(JoinWhenRelayed(peer));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, kWaitMs))
            << prompts.lastRequest().text.toStdString();
        ASSERT_FALSE(prompts.requests().isEmpty());
        EXPECT_EQ(prompts.lastRequest().caption, text("전송 성공"));
        EXPECT_EQ(prompts.lastRequest().text, successText);
    }

    // After the sending: the away recipient finds the item waiting on the
    // relay, starts and fetches it; the path of the item that arrived, or
    // empty with a failure.
    QString ArrivedItem(std::unique_ptr<TransferPeerProcess>& peer) {
        if (IsStored()) {
            if (!relay.waitForWaitingItems(Recipient(), 1, kWaitMs)) {
                ADD_FAILURE() << "nothing waits on the relay";
                return QString();
            }
            peer = StartPeer(Recipient());
            if (!peer || !peer->command(QStringLiteral("fetch"))) {
                ADD_FAILURE() << "no fetch";
                return QString();
            }
        }
        if (!peer)
            return QString();
        const auto arrived = peer->waitFor(QStringLiteral("received (.*)"), kWaitMs);
        if (!arrived) {
            ADD_FAILURE() << peer->lines().join(u'\n').toStdString();
            return QString();
        }
        return arrived->captured(1);
    }

    // The user's client on the relay, in a home of its own.
    std::unique_ptr<TransferPeerProcess> StartPeer(const QString& user) {
        auto peer = std::make_unique<TransferPeerProcess>();
        const QString home = data.filePath(QStringLiteral("home-") + user);
        EXPECT_TRUE(QDir().mkpath(home));
        TransferPeerProcess::Options options;
        options.user = user;
        options.home = home;
        options.relay = QStringLiteral("127.0.0.1:%1").arg(relay.port());
        if (!peer->start(QStringLiteral(TESSALY_TRANSFER_PEER), options, kWaitMs)) {
            ADD_FAILURE() << peer->error().toStdString();
            return nullptr;
        }
        return peer;
    }

    // Korean comes from the input method: each syllable as it commits it.
    static void Type(QWidget& widget, const QString& words) {
        for (const QChar letter : words) {
            QInputMethodEvent commit;
            commit.setCommitString(QString(letter));
            QApplication::sendEvent(&widget, &commit);
        }
    }

    // The relay session's number reached the messenger server, which asks
    // the recipient to join: the test plays that part of the server.
    void JoinTheRelaySession(TransferPeerProcess& peer, const QString& user) {
        // The welcome reaches the window while this thread runs its events.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !server->packetsReceived(session, {"RequestConnect"}).isEmpty(); },
            kWaitMs));
        const QByteArrayList requests = server->packetsReceived(session, {"RequestConnect"});
        ASSERT_EQ(requests.size(), 1);
        const QList<QByteArray> fields = requests[0].split('\t');
        ASSERT_GE(fields.size(), 3);
        EXPECT_EQ(fields[1], user.toLatin1());
        ASSERT_TRUE(peer.command(QStringLiteral("relay-join ") + QString::fromLatin1(fields[2])));
    }

    relayserver::RelayServer relay;
    QuietOwner owner;
    QList<QByteArray> files;
    QStringList paths;
};

}  // namespace messagestest
