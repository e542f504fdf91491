// The note send engine over 500 recipients under 100,000 transfer events:
// five transfers run at a time, each reports 199 progress steps and then its
// end, which starts the next recipient, until every row is delivered. Beside
// it the same row updates (progress, value, state text) go straight to a
// plain vector: the floor of what the rows themselves cost. With
// activity_packets:1 each start builds its "ACTLOG" packet through the core
// (not connected here, so it is built and dropped); with 0 the engine alone
// is measured.

#include <cstdint>
#include <vector>

#include <QString>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "client/messages/NoteSendItem.h"
#include "client/messages/SendEngineHost.h"
#include "client/messages/SendFlowParameters.h"
#include "client/messages/SendRecipientRows.h"
#include "client/messages/SendTransferSide.h"
#include "client/messages/TransferSendEngine.h"
#include "client/transfer/TransferConstants.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"

namespace {

constexpr int kRecipients = 500;
constexpr int kEventsPerRecipient = 200;  // 199 progress steps and the end

struct Row {
    QString id;
    std::int64_t value = SendRecipientRows::kNotDelivered;
    int progress = 0;
    bool showsPercent = false;
    QString text;
};

std::vector<Row> MakeRows() {
    std::vector<Row> rows(kRecipients);
    for (int at = 0; at < kRecipients; ++at)
        rows[at].id = QStringLiteral("user%1").arg(at);
    return rows;
}

class BenchRows final : public SendRecipientRows {
public:
    int GetItemCount() const override { return int(rows.size()); }
    QString GetItemText(int row, int) const override { return rows[row].id; }
    std::int64_t GetItemData(int row) const override { return rows[row].value; }
    void SetItemData(int row, std::int64_t value) override { rows[row].value = value; }
    void SetRowProgress(int row, int position, bool showPercent) override {
        rows[row].progress = position;
        rows[row].showsPercent = showPercent;
    }
    void SetRowStateText(int row, const QString& text) override { rows[row].text = text; }
    void DeleteItem(int row) override { rows.erase(rows.begin() + row); }

    std::vector<Row> rows = MakeRows();
};

class BenchHost final : public SendEngineHost, public NoteContentSource {
public:
    void LeaveSendingState() override { ++leaves; }
    void CloseWindow() override {}
    void SendAgain() override {}
    bool IsReserved() const override { return false; }
    std::int64_t GetReservedTime() const override { return 0; }
    platform::WindowHandle TransferEventWindow() const override { return {}; }
    void RedrawNow() override {}
    QObject* PromptOwner() const override { return nullptr; }
    OutgoingNote GetOutgoingNote() const override {
        OutgoingNote note;
        note.plainText = QStringLiteral("bench");
        note.richText = "{\\rtf1 bench}";
        return note;
    }
    int leaves = 0;
};

// Every transfer is registered and ends well.
class BenchTransfers final : public SendTransferSide {
public:
    std::uint32_t AddTransfer(const SendTransferRequest&) override { return nextId++; }
    int GetCloseState(std::uint32_t) override { return transfer::kEndedWell; }
    void SetConnectState(std::uint32_t, int) override {}
    bool Disconnect(std::uint32_t) override { return true; }
    void Delete(std::uint32_t) override {}
    bool IsCleaningUp() const override { return false; }
    std::uint32_t nextId = transfer::kFirstTransferId;
};

// The recipients online with plain addresses, so every one goes directly.
void FillDirectory() {
    static bool filled = false;
    if (filled)
        return;
    CMyInfo_::SetUserId(QStringLiteral("sender"));
    for (int at = 0; at < kRecipients; ++at) {
        CDBEmulator::Instance().AddOrganization(
            QStringLiteral("user%1").arg(at), QStringLiteral("D1"),
            QStringLiteral("10.0.%1.%2").arg(at / 250).arg(at % 250 + 1), QStringLiteral("1"),
            QStringLiteral("user#"));
    }
    filled = true;
}

// The rows whose transfers run, in the order they started.
std::vector<int> Running(const std::vector<Row>& rows) {
    std::vector<int> running;
    for (int at = 0; at < int(rows.size()); ++at) {
        if (rows[at].value != SendRecipientRows::kNotDelivered &&
            rows[at].value != SendRecipientRows::kDelivered)
            running.push_back(at);
    }
    return running;
}

void BM_SendEngineEvents(benchmark::State& state) {
    bench::Application();
    FillDirectory();
    for (auto _ : state) {
        BenchRows rows;
        BenchHost host;
        BenchTransfers transfers;
        NoteSendItem item(host, host);
        SendFlowParameters flow = SendFlowParameters::ForNotes();
        if (state.range(0) == 0)
            flow.sendActivityLog = [](const QString&, const QStringList&, const QDateTime&) {
                return true;
            };
        TransferSendEngine engine(rows, host, item, transfers, flow);
        engine.StartTransfers();
        const std::uint32_t sending = engine.SendingNumber();
        int sent = 0;
        while (true) {
            const std::vector<int> running = Running(rows.rows);
            if (running.empty())
                break;
            // Each running row reports its progress in turn; the oldest ends.
            for (int step = 1; step < kEventsPerRecipient; ++step) {
                const int row = running[step % running.size()];
                engine.OnTransferEvent(std::uintptr_t(step % 100),
                                       TransferSendEngine::OwnerData(sending, row));
                ++sent;
            }
            engine.OnTransferEvent(transfer::event::kDone,
                                   TransferSendEngine::OwnerData(sending, running.front()));
            ++sent;
        }
        if (sent != kRecipients * kEventsPerRecipient || host.leaves != 1)
            state.SkipWithError("the sending did not end as planned");
        benchmark::DoNotOptimize(rows.rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRecipients * kEventsPerRecipient);
}
BENCHMARK(BM_SendEngineEvents)
    ->ArgName("activity_packets")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

// The same updates straight to a vector: the waiting rows' texts, the
// progress of the running rows, the ends and the starts that follow.
void BM_SendEngineEventsPlainVector(benchmark::State& state) {
    const QString connecting = QString::fromUtf8("상대방과 연결중입니다.");
    for (auto _ : state) {
        std::vector<Row> rows = MakeRows();
        std::uint32_t nextId = transfer::kFirstTransferId;
        int next = 0;
        auto start = [&] {
            rows[next].text = connecting;
            rows[next].value = nextId++;
            ++next;
        };
        while (next < 5)
            start();
        int sent = 0;
        while (true) {
            const std::vector<int> running = Running(rows);
            if (running.empty())
                break;
            for (int step = 1; step < kEventsPerRecipient; ++step) {
                Row& row = rows[running[step % running.size()]];
                row.progress = step % 100;
                row.showsPercent = true;
                ++sent;
            }
            Row& done = rows[running.front()];
            done.progress = 100;
            done.value = SendRecipientRows::kDelivered;
            ++sent;
            if (next < kRecipients)
                start();
        }
        if (sent != kRecipients * kEventsPerRecipient)
            state.SkipWithError("the updates did not end as planned");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRecipients * kEventsPerRecipient);
}
BENCHMARK(BM_SendEngineEventsPlainVector)->Unit(benchmark::kMillisecond);

}  // namespace
