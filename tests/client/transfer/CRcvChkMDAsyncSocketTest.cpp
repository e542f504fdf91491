#include <memory>

#include <gtest/gtest.h>

#include "client/transfer/CRcvChkMDAsyncSocket.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferManagerServices.h"
#include "core/ClientServices.h"
#include "platform/Cp949Codec.h"
#include "tests/client/transfer/SenderTestFixture.h"

namespace {

using transfer::test::pollUntil;
using transfer::test::SenderTestFixture;

class CRcvChkMDAsyncSocketTest : public SenderTestFixture {
protected:
    void start(const QString& addressee, const QString& text) {
        auto filled = std::make_unique<CRcvChkMDAsyncSocket>();
        filled->SetTransferInfo(addressee, text);
        EXPECT_TRUE(filled->IsRelay());
        EXPECT_FALSE(filled->IsSwitchedToRelay());
        connect(std::move(filled));
    }
};

struct ReceiptCase {
    const char* name;
    int relayPort;
    int textBytes;
    QByteArray opener;
};

class ReceiptTest : public CRcvChkMDAsyncSocketTest,
                    public ::testing::WithParamInterface<ReceiptCase> {};

TEST_P(ReceiptTest, TheOpenerNamesTheAddresseeAndTheCipherLengthAndTheReceiptFollowsAlone) {
    const ReceiptCase& c = GetParam();
    CServerInfo_::SetRelayPort(c.relayPort);
    const QString text =
        QStringLiteral("RCVCHK\tme\tM\t") + QString(c.textBytes - 12, QLatin1Char('k'));
    ASSERT_EQ(platform::Cp949Codec::encode(text).size(), c.textBytes);
    start(QStringLiteral("abc"), text);
    EXPECT_EQ(peer.read(c.opener.size()), c.opener);
    EXPECT_TRUE(peer.readFor(50).isEmpty()) << "the opener goes out alone";
    ASSERT_TRUE(peer.write("ready\f"));
    QByteArray rest;
    ASSERT_TRUE(peer.waitForEnd(&rest)) << "the socket ends the connection itself";
    const int cipherLength = c.opener.mid(c.opener.lastIndexOf('\t') + 1).toInt();
    ASSERT_EQ(rest.size(), cipherLength) << "no end mark after the receipt";
    QString deciphered;
    ASSERT_TRUE(SeedDecryptString(QString::fromLatin1(rest), deciphered));
    EXPECT_EQ(deciphered, text);
    thread.run([&] {
        EXPECT_EQ(static_cast<CRcvChkMDAsyncSocket*>(socket.get())->GetRemaining(), 0);
        EXPECT_FALSE(socket->IsValid());
    });
}

INSTANTIATE_TEST_SUITE_P(Openers, ReceiptTest,
                         ::testing::Values(ReceiptCase{"TwoBlocks", 9000, 29, "RCVCHKabc\t48"},
                                           ReceiptCase{"FourBlocks", 9000, 64, "RCVCHKabc\t96"},
                                           ReceiptCase{"Port8080", 8080, 29,
                                                       "GET / HTTP/1.1\r\n\r\nRCVCHKabc\t48"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CRcvChkMDAsyncSocketTest, AnythingButReadyIsLoggedAndEndsWithoutTheReceipt) {
    start(QStringLiteral("abc"), QStringLiteral("RCVCHK\tme\tM\tkey\t20260101"));
    peer.read(QByteArray("RCVCHKabc\t48").size());
    ASSERT_TRUE(peer.write("no\tthanks\f"));
    QByteArray rest;
    ASSERT_TRUE(peer.waitForEnd(&rest));
    EXPECT_TRUE(rest.isEmpty());
    const QByteArray text = log.contents();
    EXPECT_TRUE(text.contains("[ ERROR ] CRcvChkMDAsyncSocket::ProcessData() Unknown Packet"));
    EXPECT_TRUE(text.contains("\t[ ERRORINFO ] Parameter1 : thanks"));
    thread.run(
        [&] { EXPECT_NE(static_cast<CRcvChkMDAsyncSocket*>(socket.get())->GetRemaining(), 0); });
}

TEST(ReadReceiptTransferTest, TheClientsServicesSendAReceiptThroughTheManager) {
    CUpDownManager& manager = CUpDownManager::Instance();
    transfer::test::LogFileCapture log;
    transfer::test::EventRecorder window;
    transfer::test::RefusingPort noStoredItems;
    transfer::test::ScriptedPeer relay;
    CMyInfo_::SetUserId(QStringLiteral("me"));
    CServerInfo_::SetP2PPort(0);
    CServerInfo_::SetRelayAddress(QStringLiteral("127.0.0.1"));
    CServerInfo_::SetRelayPort(noStoredItems.port());
    TransferManagerServices services;
    ClientServices::install(&services);
    const QString text = QStringLiteral("RCVCHK\tme\tF\tkey7\t20260101");

    manager.cleanup();
    EXPECT_EQ(ClientServices::transfers().startReadReceiptTransfer(
                  QStringLiteral("abc"), text, QStringLiteral("127.0.0.1"), relay.port()),
              0u)
        << "a receipt while the manager is down";

    ASSERT_TRUE(manager.init(window.handle()));
    const std::uint32_t id = ClientServices::transfers().startReadReceiptTransfer(
        QStringLiteral("abc"), text, QStringLiteral("127.0.0.1"), relay.port());
    EXPECT_NE(id, 0u);
    ASSERT_TRUE(relay.accept());
    EXPECT_EQ(relay.read(12), "RCVCHKabc\t48");
    ASSERT_TRUE(relay.write("ready\f"));
    QByteArray rest;
    ASSERT_TRUE(relay.waitForEnd(&rest));
    QString deciphered;
    ASSERT_TRUE(SeedDecryptString(QString::fromLatin1(rest), deciphered));
    EXPECT_EQ(deciphered, text);
    // The receipt socket asks the manager to drop it once it has ended.
    EXPECT_TRUE(pollUntil([&] { return manager.GetP2PClientOwnerData(id) == -1; }));

    manager.cleanup();
    ClientServices::install(static_cast<TransferServices*>(nullptr));
}

}  // namespace
