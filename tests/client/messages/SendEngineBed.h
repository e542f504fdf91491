#pragma once
// The bed of the send engine's tests against the local messenger server:
// kimmj logged in, the sample's online users at plain IPv4 addresses, a
// relay configured, the doubles of the rows, the window and the transfer
// side, an item of the kind with a fixed content and the engine of its
// flow; the window's Send around the engine and the transfer events of the
// current sending.

#include <cstdint>

#include <QStringList>

#include "client/messages/SendFlowParameters.h"
#include "client/messages/TransferSendEngine.h"
#include "client/transfer/TransferConstants.h"
#include "core/CDBEmulator.h"
#include "core/CServerInfo_.h"
#include "tests/client/messages/MessagesServerTest.h"
#include "tests/client/messages/SendEngineDoubles.h"

namespace messagestest {

namespace event = transfer::event;
inline constexpr int kRelayPort = 9311;
inline const char* const kWaiting = "전송 대기중입니다.";

// Online users of the sample, each given a plain IPv4 address here.
const QStringList kOnline{QStringLiteral("jungdh"), QStringLiteral("limsa"),
                          QStringLiteral("parkjh"), QStringLiteral("choiyj"),
                          QStringLiteral("kanghn"), QStringLiteral("chosw"),
                          QStringLiteral("jangmh")};

template <class Item, SendFlowParameters (*Flow)()>
class SendEngineBed : public MessagesServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpChat());
        ASSERT_TRUE(LogIn());
        for (qsizetype at = 0; at < kOnline.size(); ++at)
            ASSERT_TRUE(CDBEmulator::Instance().SetAddress(
                kOnline[at], QStringLiteral("10.0.0.%1").arg(at + 1)));
        CServerInfo_::SetRelayAddress(QStringLiteral("relay.example"));
        CServerInfo_::SetRelayPort(kRelayPort);
        source.note.title = text("회의");
        source.note.plainText = text("3시에 모입니다.");
        source.note.richText = "{\\rtf1 x}";
        host.onSendAgain = [this] { Send(); };
        host.onLeave = [this] { engine.ResetSending(); };
    }
    void TearDown() override {
        CServerInfo_::SetRelayAddress(QString());
        CServerInfo_::SetRelayPort(0);
        TearDownChat();
    }

    void AddRows(const QStringList& ids) {
        for (const QString& id : ids)
            rows.Add(id);
    }
    // What the window's Send does around the engine.
    void Send() {
        engine.SetCancelled(false);
        engine.CancelTransfers();
        engine.ResetSending();
        engine.SetCancelled(false);
        for (int row = 0; row < rows.GetItemCount(); ++row) {
            rows.SetRowProgress(row, 0, false);
            rows.SetRowStateText(row, text(kWaiting));
        }
        engine.StartTransfers();
        if (engine.TransferIds().isEmpty())
            host.LeaveSendingState();
    }
    std::uint32_t IdOf(int row) const { return std::uint32_t(rows.rows[row].value); }
    // An event of the current sending's transfer for the row.
    void Event(int row, int code) {
        engine.OnTransferEvent(std::uintptr_t(code),
                               TransferSendEngine::OwnerData(engine.SendingNumber(), row));
    }
    // Ends the row's transfer well, as the manager reports it.
    void Deliver(int row) {
        transfers.closeStates[IdOf(row)] = transfer::kEndedWell;
        Event(row, event::kDone);
    }
    void Fail(int row, int code = event::kFailed) {
        transfers.closeStates[IdOf(row)] = transfer::kEndedBadly;
        Event(row, code);
    }
    void Configure(const QString& line) { CDBEmulator::Instance().AddConfigurationInfo(line); }
    void Attach(quint64 size) {
        source.note.attachments.append(
            {QStringLiteral("/data/f%1.bin").arg(source.note.attachments.size()),
             QStringLiteral("f%1.bin").arg(source.note.attachments.size()), size});
    }
    QStringList BoxTexts() const {
        QStringList texts;
        for (const platform::PromptRequest& box : prompts.requests())
            texts << box.text;
        return texts;
    }

    VectorRows rows;
    RecordingHost host;
    FixedNoteSource source;
    RecordingTransferSide transfers;
    Item item{source, host};
    TransferSendEngine engine{rows, host, item, transfers, Flow()};
};

}  // namespace messagestest
