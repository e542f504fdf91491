#pragma once
// The send engine of the note window (and, with its own parameters, of the
// file window): one transfer per recipient row, at most five started at
// once and one more each time a transfer ends; the route of each
// recipient; the transfer events that drive each row; the end of the
// sending with its boxes and the retry to the failed rows; cancelling; the
// activity packets and the web notices.
//
// Routes: direct to an online recipient with a plain IPv4 address; a live
// relay session when the server asks for relaying ("USE_RELAY") or the
// address is a host name; left on the relay for an offline or unknown
// recipient, a reserved sending, or when the server leaves every item
// there ("USE_RELAY_COMPLETED_TO_NOTIFY", with an "RCTN" notice to an
// online recipient once it is complete).
//
// Row values (SendRecipientRows): -1 not delivered, -2 delivered, otherwise
// the running transfer's id. A row stays final for display, but a late 100
// turns -1 into -2 and a late terminal failure turns -2 into -1. A time-out
// (1006) shows its reason and keeps the row running until the terminal code
// that the manager reports after it. Events that arrive once the sending has
// ended change the rows only: the end is never run twice.
//
// The stream (the payload and the attachments, whether or not the flow
// announces the payload) must stay below 4 GiB, the largest size the
// transfer protocol announces: a larger sending is refused before any row starts, with a box.
//
// How a window drives it: Send clears the cancelled flag, runs
// CancelTransfers, checks its rows and text, enters its sending state
// (SetCancelled(false), ResetSending), sets every row to progress 0 and
// "전송 대기중입니다.", then StartTransfers; when TransferIds() is empty
// afterwards it leaves the sending state. Its LeaveSendingState runs
// ResetSending. Cancel runs CancelTransfers; UM_TRANSFER_EVENT and
// UM_RELAY_WELCOME go to OnTransferEvent and OnRelayWelcome. On destruction
// it runs CancelTransfers, or ForgetTransfers while the manager cleans up.
//
// Each transfer reports with an owner value that names the sending as well
// as the row (OwnerData): a retry deletes the delivered rows, so an event of
// an earlier sending still queued would otherwise land on a shifted row. The
// events and relay welcomes of an earlier sending are ignored.
//
// Not thread-safe: every call on the user-interface thread, where the
// transfer events arrive as window messages. The lock is the view's
// re-entrant one and is released before any box.

#include <cstdint>
#include <mutex>

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include "client/messages/SendFlowParameters.h"
#include "client/messages/SendItem.h"

class SendEngineHost;
class SendRecipientRows;
class SendTransferSide;

class TransferSendEngine {
public:
    static constexpr int kBatchLimit = 5;
    static constexpr quint64 kStreamLimit = quint64(1) << 32;

    TransferSendEngine(SendRecipientRows& rows, SendEngineHost& host, SendItem& item,
                       SendTransferSide& transfers, SendFlowParameters parameters);

    // Builds the payload and starts the first batch; a refused sending
    // (too large) starts nothing. Call with every row reset to waiting.
    void StartTransfers();
    // UM_TRANSFER_EVENT: wParam, lParam (the owner value of the transfer).
    void OnTransferEvent(std::uintptr_t code, std::intptr_t ownerData);
    // UM_RELAY_WELCOME: the relay session number for the owner value's
    // recipient.
    void OnRelayWelcome(std::uint32_t sessionNumber, std::intptr_t ownerData);
    // Cancels the rows not started yet and disconnects the running ones;
    // they end the sending when they report.
    void CancelTransfers();
    // At logout, when the manager ends every transfer itself.
    void ForgetTransfers();

    bool IsCancelled() const { return m_bCancelled; }
    void SetCancelled(bool cancelled) { m_bCancelled = cancelled; }
    // The counters and buffers of a sending, emptied (entering and leaving
    // the sending state).
    void ResetSending();
    // Whether the whole stream would reach the protocol's limit.
    static bool IsStreamTooLarge(quint64 payloadBytes, quint64 attachmentBytes);

    // The value handed to a transfer of the row in the given sending: the
    // sending's number in the upper half, the row in the lower.
    static std::intptr_t OwnerData(std::uint32_t sending, int row);
    // The number of the current (or last) sending; the first is 1.
    std::uint32_t SendingNumber() const { return m_nSending; }

    const QList<std::uint32_t>& TransferIds() const { return m_transferIds; }
    const SendPayload& Payload() const { return m_payload; }
    int NextRecipient() const { return m_nNextRecipient; }
    int RecipientCount() const { return m_nRecipientCount; }

private:
    // The row of a current sending's owner value, or -1.
    int RowOfOwnerData(std::intptr_t ownerData) const;
    bool StartNextTransfer();
    bool CreateTransfer(const QString& userId, const QString& address, int row, bool store,
                        bool reserved, const QString& reservationText);
    void CheckCompletion();
    void EndSending(bool allClosedWell, bool anyNotDelivered);
    void SendWebActivityLog(bool end);
    void OnTransferSucceeded(int row);
    void EndRow(int row, const QString& text);
    void ResetProgress(int row, const QString& text);
    bool IsRowFinal(int row) const;
    // Every row value the engine writes goes through here, so that it knows
    // how many rows hold a running transfer without reading them all.
    void SetRowValue(int row, std::int64_t value);
    int CountRunningRows() const;
    bool IsRecipientOnline(const QString& userId, QString* address) const;
    QDateTime ReservedTimeAhead() const;
    quint64 AnnouncedPayloadBytes() const;

    SendRecipientRows& m_rows;
    SendEngineHost& m_host;
    SendItem& m_item;
    SendTransferSide& m_transfers;
    const SendFlowParameters m_parameters;

    QList<std::uint32_t> m_transferIds;
    std::recursive_mutex m_lock;
    SendPayload m_payload;
    bool m_bSending = false;
    bool m_bCancelled = false;
    int m_nRecipientCount = 0;
    int m_nNextRecipient = 0;
    int m_nRunningRows = 0;
    std::uint32_t m_nSending = 0;
    // Rows whose transfer gave a reason (a time-out) and waits for its end.
    QSet<int> m_reasonRows;
};
