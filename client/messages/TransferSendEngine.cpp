#include "client/messages/TransferSendEngine.h"

#include <algorithm>
#include <utility>

#include "client/messages/SendEngineHost.h"
#include "client/messages/SendRecipientRows.h"
#include "client/messages/SendTransferSide.h"
#include "client/messages/WebActivityLog.h"
#include "client/transfer/TransferConstants.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CServerInfo_.h"
#include "core/CUtil.h"
#include "core/LeadingDecimal.h"
#include "core/TreeData.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"

namespace {

namespace event = transfer::event;

constexpr int kFirstOnlineState = 1;
constexpr int kLastOnlineState = 5;
constexpr quint64 kMegabyte = 1048576;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const char* const kConnectingText = "상대방과 연결중입니다.";
const char* const kConnectFailedText = "상대방과의 연결이 실패하였습니다.";
const char* const kReconnectingText = "상대방과의 연결 실패후 재연결중입니다.";
const char* const kConsentWaitText = "상대방의 전송 수락 대기중입니다.";
const char* const kTooLargeForRelayText = "전송 가능한 파일 최대 크기를 초과하였습니다.";

QString ConfigurationValue(const char* key) {
    return CDBEmulator::Instance().GetConfigurationInfo(QString::fromLatin1(key));
}

bool IsConfigurationYes(const char* key) {
    return ConfigurationValue(key) == QStringLiteral("Y");
}

QString ReservationText(const QDateTime& reserved) {
    const QDate day = reserved.date();
    const QTime time = reserved.time();
    return QStringLiteral("%1\t%2\t%3\t%4\t%5")
        .arg(day.year())
        .arg(day.month())
        .arg(day.day())
        .arg(time.hour())
        .arg(time.minute());
}

// The attachments exceed what may be left on the relay for one recipient.
bool IsOverOfflineLimit(quint64 attachmentBytes) {
    const QString limit = ConfigurationValue("MAX_FILE_OFFLINE");
    if (limit.isEmpty())
        return false;
    const int megabytes = leadingDecimal(limit);
    return megabytes > 0 && attachmentBytes > quint64(megabytes) * kMegabyte;
}

}  // namespace

TransferSendEngine::TransferSendEngine(SendRecipientRows& rows, SendEngineHost& host,
                                       SendItem& item, SendTransferSide& transfers,
                                       SendFlowParameters parameters)
    : m_rows(rows),
      m_host(host),
      m_item(item),
      m_transfers(transfers),
      m_parameters(std::move(parameters)) {}

bool TransferSendEngine::IsStreamTooLarge(quint64 payloadBytes, quint64 attachmentBytes) {
    return attachmentBytes >= kStreamLimit || payloadBytes >= kStreamLimit - attachmentBytes;
}

void TransferSendEngine::ResetSending() {
    std::lock_guard lock(m_lock);
    m_bSending = false;
    m_payload = SendPayload();
    m_nRecipientCount = 0;
    m_nNextRecipient = 0;
    m_nRunningRows = 0;
    m_reasonRows.clear();
}

void TransferSendEngine::StartTransfers() {
    m_payload = m_item.BuildPayload();
    // The stream holds the payload whether or not the flow announces it.
    if (IsStreamTooLarge(quint64(m_payload.bytes.size()), m_payload.attachmentBytes)) {
        platform::PromptRequest box;
        box.caption = m_parameters.tooLargeCaption;
        box.text = m_parameters.tooLargeText;
        box.icon = platform::PromptIcon::Error;
        box.owner = m_host.PromptOwner();
        platform::prompt().ask(box);
        return;
    }
    m_bSending = true;
    ++m_nSending;
    m_reasonRows.clear();
    m_nRunningRows = CountRunningRows();
    m_nNextRecipient = 0;
    m_nRecipientCount = m_rows.GetItemCount();
    const int limit = std::min(kBatchLimit, m_nRecipientCount);
    while (m_transferIds.size() < limit && m_nNextRecipient < m_nRecipientCount)
        StartNextTransfer();
    SendWebActivityLog(false);
    if (m_nNextRecipient >= m_nRecipientCount)
        CheckCompletion();
}

quint64 TransferSendEngine::AnnouncedPayloadBytes() const {
    return m_parameters.totalCountsPayload ? quint64(m_payload.bytes.size()) : 0;
}

QDateTime TransferSendEngine::ReservedTimeAhead() const {
    if (!m_host.IsReserved() || m_host.GetReservedTime() <= platform::clock().secondsSinceEpoch())
        return QDateTime();
    return QDateTime::fromSecsSinceEpoch(m_host.GetReservedTime());
}

bool TransferSendEngine::IsRecipientOnline(const QString& userId, QString* address) const {
    _tagTreeData entry;
    if (!CDBEmulator::Instance().GetUserInfoAtOrganization(userId, entry))
        return false;
    if (address)
        *address = entry.strAddress;
    return entry.nState >= kFirstOnlineState && entry.nState <= kLastOnlineState;
}

bool TransferSendEngine::StartNextTransfer() {
    if (m_nNextRecipient >= m_rows.GetItemCount())
        return false;
    const int row = m_nNextRecipient;
    m_rows.SetRowStateText(row, text(kConnectingText));
    m_host.RedrawNow();

    const QDateTime reservation = ReservedTimeAhead();
    const bool reserved = reservation.isValid();
    const QString reservationText = reserved ? ReservationText(reservation) : QString();
    const QString userId = m_rows.GetItemText(row, SendRecipientRows::kUserIdColumn);

    bool registered = false;
    QString refusal;
    QString address;
    if (!reserved && IsRecipientOnline(userId, &address)) {
        registered = CreateTransfer(userId, address, row, false, false, QString());
    } else if (IsOverOfflineLimit(m_payload.attachmentBytes)) {
        refusal = text(kTooLargeForRelayText);
        SetRowValue(row, SendRecipientRows::kNotDelivered);
    } else {
        registered = CreateTransfer(userId, QString(), row, true, reserved, reservationText);
    }

    if (registered)
        m_parameters.sendActivityLog(userId, m_payload.names, reservation);
    else
        m_rows.SetRowStateText(row, refusal.isEmpty() ? text(kConnectFailedText) : refusal);
    ++m_nNextRecipient;
    return registered;
}

bool TransferSendEngine::CreateTransfer(const QString& userId, const QString& address, int row,
                                        bool store, bool reserved, const QString& reservationText) {
    SendTransferRequest request;
    request.recipientId = userId;
    if (store || IsConfigurationYes("USE_RELAY_COMPLETED_TO_NOTIFY")) {
        request.relay = true;
    } else if (IsConfigurationYes("USE_RELAY") || !CUtil::IsValidIPAddress(address)) {
        request.relay = true;
        request.relaySession = true;
    }
    if (request.relay) {
        request.host = CServerInfo_::GetRelayAddress();
        request.port = CServerInfo_::GetRelayPort();
    } else {
        request.host = address;
        request.port = CServerInfo_::GetP2PPort();
    }
    request.reserved = reserved;
    request.reservationText = reservationText;
    request.ownerData = OwnerData(m_nSending, row);
    request.payload = m_payload.bytes;
    request.total = AnnouncedPayloadBytes() + m_payload.attachmentBytes;
    request.paths = m_payload.paths;
    request.owner = m_host.TransferEventWindow();

    const std::uint32_t id = m_transfers.AddTransfer(request);
    if (id == 0)
        return false;
    std::lock_guard lock(m_lock);
    m_transferIds.append(id);
    SetRowValue(row, id);
    return true;
}

namespace {
bool IsFinalValue(std::int64_t value) {
    return value == SendRecipientRows::kNotDelivered || value == SendRecipientRows::kDelivered;
}
}  // namespace

bool TransferSendEngine::IsRowFinal(int row) const {
    return IsFinalValue(m_rows.GetItemData(row));
}

void TransferSendEngine::SetRowValue(int row, std::int64_t value) {
    m_nRunningRows += int(!IsFinalValue(value)) - int(!IsRowFinal(row));
    m_rows.SetItemData(row, value);
}

int TransferSendEngine::CountRunningRows() const {
    int running = 0;
    for (int row = 0, count = m_rows.GetItemCount(); row < count; ++row)
        running += int(!IsRowFinal(row));
    return running;
}

void TransferSendEngine::ResetProgress(int row, const QString& stateText) {
    m_rows.SetRowProgress(row, 0, false);
    m_rows.SetRowStateText(row, stateText);
}

// A terminal failure: the row is not delivered. A row that gave a reason
// before keeps showing it.
void TransferSendEngine::EndRow(int row, const QString& stateText) {
    if (!IsRowFinal(row) && !m_reasonRows.contains(row))
        ResetProgress(row, stateText);
    m_reasonRows.remove(row);
    SetRowValue(row, SendRecipientRows::kNotDelivered);
    CheckCompletion();
}

static_assert(sizeof(std::intptr_t) >= 8, "the owner value holds a sending and a row");

std::intptr_t TransferSendEngine::OwnerData(std::uint32_t sending, int row) {
    return std::intptr_t((std::uint64_t(sending) << 32) | std::uint32_t(row));
}

int TransferSendEngine::RowOfOwnerData(std::intptr_t ownerData) const {
    const auto value = std::uint64_t(ownerData);
    if (std::uint32_t(value >> 32) != m_nSending)
        return -1;
    const auto row = std::uint32_t(value);
    return row < std::uint32_t(m_rows.GetItemCount()) ? int(row) : -1;
}

void TransferSendEngine::OnTransferEvent(std::uintptr_t code, std::intptr_t ownerData) {
    const int row = RowOfOwnerData(ownerData);
    if (row < 0)
        return;
    // A row that ended, or that waits for its end after a reason, shows no
    // more progress or preparation.
    const bool showsState = !IsRowFinal(row) && !m_reasonRows.contains(row);
    const int number = code <= std::uintptr_t(event::kConsentRefused) ? int(code) : -1;
    if (number >= 0 && number < event::kDone) {
        if (showsState)
            m_rows.SetRowProgress(row, number, true);
        return;
    }
    switch (number) {
        case event::kDone:
            if (showsState)
                m_rows.SetRowProgress(row, event::kDone, true);
            OnTransferSucceeded(row);
            return;
        case event::kConnected:
            if (showsState)
                ResetProgress(row, m_parameters.preparingText);
            return;
        case event::kDirectConnectFailed:
            if (showsState)
                ResetProgress(row, text(kReconnectingText));
            return;
        case event::kConsentRequested:
            if (showsState)
                ResetProgress(row, text(kConsentWaitText));
            return;
        case event::kRelayConnectFailed:
            EndRow(row, text(kConnectFailedText));
            return;
        case event::kFailed:
            EndRow(row, m_parameters.failedText);
            return;
        case event::kFailedOrCancelled:
            EndRow(row, m_parameters.cancelledText);
            return;
        case event::kConsentRefused:
            EndRow(row, m_parameters.refusedText);
            return;
        default:
            break;
    }
    const auto reason = m_parameters.reasonTexts.constFind(number);
    if (reason != m_parameters.reasonTexts.constEnd() && showsState) {
        ResetProgress(row, *reason);
        m_reasonRows.insert(row);
    }
}

void TransferSendEngine::OnTransferSucceeded(int row) {
    if (IsConfigurationYes("USE_RELAY_COMPLETED_TO_NOTIFY") && !m_host.IsReserved()) {
        const QString userId = m_rows.GetItemText(row, SendRecipientRows::kUserIdColumn);
        if (IsRecipientOnline(userId, nullptr))
            CClientSocketIOAgent::Instance().SendRCTN(userId, m_parameters.completionNoticeKind);
    }
    m_reasonRows.remove(row);
    SetRowValue(row, SendRecipientRows::kDelivered);
    CheckCompletion();
}

void TransferSendEngine::OnRelayWelcome(std::uint32_t sessionNumber, std::intptr_t ownerData) {
    const int row = RowOfOwnerData(ownerData);
    if (row < 0)
        return;
    const QString userId = m_rows.GetItemText(row, SendRecipientRows::kUserIdColumn);
    CClientSocketIOAgent::Instance().SendRequestConnect(userId, sessionNumber,
                                                        m_host.TransferEventWindow());
}

void TransferSendEngine::CheckCompletion() {
    std::unique_lock lock(m_lock);
    if (!m_bSending)
        return;
    // A start refused at once would leave the rows after it waiting for an
    // end that never comes: go on until one registers or none is left.
    while (!m_bCancelled && m_nNextRecipient < m_nRecipientCount && !StartNextTransfer()) {
    }
    if (m_nRunningRows > 0)
        return;
    bool anyNotDelivered = false;
    for (int row = 0, count = m_rows.GetItemCount(); row < count && !anyNotDelivered; ++row)
        anyNotDelivered = m_rows.GetItemData(row) == SendRecipientRows::kNotDelivered;
    if (m_transfers.IsCleaningUp()) {
        m_bSending = false;
        m_host.CloseWindow();
        return;
    }
    bool allClosedWell = true;
    for (std::uint32_t id : std::as_const(m_transferIds)) {
        if (m_transfers.GetCloseState(id) != transfer::kEndedWell) {
            allClosedWell = false;
            break;
        }
    }
    m_item.KeepCopy(m_rows);
    for (std::uint32_t id : std::as_const(m_transferIds))
        m_transfers.Delete(id);
    m_transferIds.clear();
    m_bSending = false;
    const bool cancelled = m_bCancelled;
    m_host.LeaveSendingState();
    if (cancelled)
        return;
    if (allClosedWell && !anyNotDelivered)
        SendWebActivityLog(true);
    lock.unlock();
    EndSending(allClosedWell, anyNotDelivered);
}

void TransferSendEngine::EndSending(bool allClosedWell, bool anyNotDelivered) {
    platform::PromptRequest box;
    box.owner = m_host.PromptOwner();
    if (allClosedWell && !anyNotDelivered) {
        if (!m_transfers.IsCleaningUp()) {
            box.caption = m_parameters.allDoneCaption;
            box.text = m_parameters.allDoneText;
            box.icon = platform::PromptIcon::Information;
            platform::prompt().ask(box);
        }
        m_host.CloseWindow();
        return;
    }
    if (m_transfers.IsCleaningUp()) {
        m_host.CloseWindow();
        return;
    }
    box.caption = m_parameters.retryCaption;
    box.text = m_parameters.retryQuestion;
    box.icon = platform::PromptIcon::Question;
    box.buttons = platform::PromptButtons::YesNo;
    if (platform::prompt().ask(box) != platform::PromptAnswer::Yes)
        return;
    for (int row = m_rows.GetItemCount() - 1; row >= 0; --row) {
        if (m_rows.GetItemData(row) == SendRecipientRows::kDelivered)
            m_rows.DeleteItem(row);
    }
    m_host.SendAgain();
}

void TransferSendEngine::CancelTransfers() {
    m_bCancelled = true;
    QList<std::uint32_t> running;
    {
        std::lock_guard lock(m_lock);
        const int waitingFrom = m_nNextRecipient;
        const int waitingTo = std::min(m_nRecipientCount, m_rows.GetItemCount());
        m_nNextRecipient = m_nRecipientCount;
        for (int row = waitingFrom; row < waitingTo; ++row) {
            ResetProgress(row, m_parameters.cancelledText);
            SetRowValue(row, SendRecipientRows::kNotDelivered);
        }
        if (waitingFrom < waitingTo)
            CheckCompletion();
        running = m_transferIds;
    }
    for (std::uint32_t id : std::as_const(running)) {
        if (m_transfers.GetCloseState(id) != transfer::kOpen)
            continue;
        m_transfers.SetConnectState(id, transfer::kGivenUp);
        m_transfers.Disconnect(id);
    }
}

void TransferSendEngine::ForgetTransfers() {
    std::lock_guard lock(m_lock);
    m_transferIds.clear();
    m_bSending = false;
    m_nRunningRows = 0;
}

void TransferSendEngine::SendWebActivityLog(bool end) {
    const QString address = ConfigurationValue("UPDATE");
    if (address.isEmpty())
        return;
    const QString userId = CMyInfo_::GetUserId();
    QStringList recipients;
    for (int row = 0; row < m_rows.GetItemCount(); ++row)
        recipients << m_rows.GetItemText(row, SendRecipientRows::kUserIdColumn);
    WebActivityLog::Post(
        address, WebActivityLog::FormText(m_parameters.webLogFlag, end, userId,
                                          CDBEmulator::Instance().GetParentId(userId), recipients));
}
