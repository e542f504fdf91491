#pragma once
// Doubles of what a send engine works with: rows over a vector that keep
// every state text they were given, a host that counts what it was asked,
// a note source with a fixed note, and a transfer side that records every
// request and call and answers as the test sets it.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

#include "client/messages/OutgoingNote.h"
#include "client/messages/SendEngineHost.h"
#include "client/messages/SendRecipientRows.h"
#include "client/messages/SendTransferSide.h"
#include "client/transfer/TransferConstants.h"

namespace messagestest {

struct RecordedRow {
    QString id;
    QString name;
    std::int64_t value = SendRecipientRows::kNotDelivered;
    int progress = 0;
    QString text;
    QStringList texts;  // every state text, oldest first
};

class VectorRows final : public SendRecipientRows {
public:
    void Add(const QString& id, const QString& name = QString()) {
        RecordedRow row;
        row.id = id;
        row.name = name.isEmpty() ? id : name;
        row.text = QString::fromUtf8("전송 대기중입니다.");
        rows.push_back(row);
    }
    int GetItemCount() const override { return int(rows.size()); }
    QString GetItemText(int row, int column) const override {
        return column == kUserIdColumn ? rows[row].id : rows[row].name;
    }
    std::int64_t GetItemData(int row) const override { return rows[row].value; }
    void SetItemData(int row, std::int64_t value) override { rows[row].value = value; }
    void SetRowProgress(int row, int position, bool showPercent) override {
        rows[row].progress = position;
        if (showPercent)
            rows[row].text = QStringLiteral("%1 %").arg(position);
    }
    void SetRowStateText(int row, const QString& text) override {
        rows[row].text = text;
        rows[row].texts.append(text);
    }
    void DeleteItem(int row) override {
        rows.erase(rows.begin() + row);
        deleted.append(row);
    }

    std::vector<RecordedRow> rows;
    QList<int> deleted;
};

class RecordingHost : public SendEngineHost {
public:
    void LeaveSendingState() override {
        ++leaves;
        if (onLeave)
            onLeave();
    }
    void CloseWindow() override { ++closes; }
    void SendAgain() override {
        ++sendAgains;
        if (onSendAgain)
            onSendAgain();
    }
    bool IsReserved() const override { return reserved; }
    std::int64_t GetReservedTime() const override { return reservedTime; }
    platform::WindowHandle TransferEventWindow() const override { return window; }
    void RedrawNow() override { ++redraws; }
    QObject* PromptOwner() const override { return nullptr; }

    bool reserved = false;
    std::int64_t reservedTime = 0;
    platform::WindowHandle window;
    int leaves = 0;
    int closes = 0;
    int sendAgains = 0;
    int redraws = 0;
    std::function<void()> onLeave;
    std::function<void()> onSendAgain;
};

class FixedNoteSource final : public NoteContentSource {
public:
    OutgoingNote GetOutgoingNote() const override { return note; }
    OutgoingNote note;
};

class RecordingTransferSide final : public SendTransferSide {
public:
    std::uint32_t AddTransfer(const SendTransferRequest& request) override {
        requests.push_back(request);
        if (refused.count(request.recipientId))
            return 0;
        const std::uint32_t id = nextId++;
        ids.push_back(id);
        closeStates[id] = transfer::kOpen;
        return id;
    }
    int GetCloseState(std::uint32_t id) override {
        const auto state = closeStates.find(id);
        return state == closeStates.end() ? transfer::kEndedBadly : state->second;
    }
    void SetConnectState(std::uint32_t id, int state) override { connectStates[id] = state; }
    bool Disconnect(std::uint32_t id) override {
        disconnects.push_back(id);
        return true;
    }
    void Delete(std::uint32_t id) override {
        deletes.push_back(id);
        closeStates.erase(id);
    }
    bool IsCleaningUp() const override { return cleaningUp; }

    // The request of the recipient's latest registration attempt, or none.
    const SendTransferRequest* RequestFor(const QString& recipientId) const {
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->recipientId == recipientId)
                return &*it;
        }
        return nullptr;
    }

    std::uint32_t nextId = transfer::kFirstTransferId;
    std::set<QString> refused;
    bool cleaningUp = false;
    std::vector<SendTransferRequest> requests;
    std::vector<std::uint32_t> ids;
    std::map<std::uint32_t, int> closeStates;
    std::map<std::uint32_t, int> connectStates;
    std::vector<std::uint32_t> disconnects;
    std::vector<std::uint32_t> deletes;
};

}  // namespace messagestest
