#include "client/transfer/CGroupMessageManager.h"

#include <algorithm>

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include "client/transfer/CRcvGroupMessageMDAsyncSocket.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/archive/CMDFile.h"
#include "core/CLogFile.h"
#include "core/CServerInfo_.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"

namespace {

class UpDownTransfers : public CGroupMessageManager::Transfers {
public:
    std::uint32_t AddClient(std::unique_ptr<CMDAsyncSocket>& socket, const QString& host,
                            int port) override {
        return CUpDownManager::Instance().AddP2PClient(socket, host, port);
    }
    int GetClientCloseState(std::uint32_t id) override {
        return CUpDownManager::Instance().GetP2PClientCloseState(id);
    }
    void SetClientConnectState(std::uint32_t id, int state) override {
        CUpDownManager::Instance().SetP2PClientConnectState(id, state);
    }
    bool PostSocketThreadMessage(std::uint32_t message, std::intptr_t lParam) override {
        return CUpDownManager::Instance().PostP2PSocketThreadMessage(message, lParam);
    }
    void DeleteClient(std::uint32_t id) override { CUpDownManager::Instance().DeleteP2PClient(id); }
};

int ProgressNotice(int percent) {
    return CGroupMessageManager::kNoticeProgress | (percent << 16);
}

// Where the attachment list's entry for `name` keeps its key: the bytes
// [from, to) of `image`, a whole message-data file. The list follows the
// record text; each entry is name VT size LF key, ended by LF, FF or the
// end. The name is matched at the start of an entry only, so "a.txt" never
// finds the entry of "data.txt". False when the header is damaged or no
// entry has that name.
bool FindAttachmentKey(const QByteArray& image, const QString& name, qsizetype& from,
                       qsizetype& to) {
    qint64 textLength = 0;
    QString rtfLength;
    if (!CMDFile::ReadMDHeader(image.left(CMDFile::kHeaderLength), false, textLength, rtfLength))
        return false;
    const QByteArray wanted = platform::Cp949Codec::encode(name);
    qsizetype at = CMDFile::kHeaderLength + textLength;
    while (at < image.size()) {
        const qsizetype nameEnd = image.indexOf('\v', at);
        if (nameEnd < 0)
            return false;
        const qsizetype sizeEnd = image.indexOf('\n', nameEnd + 1);
        if (sizeEnd < 0)
            return false;
        qsizetype keyEnd = sizeEnd + 1;
        while (keyEnd < image.size() && image[keyEnd] != '\n' && image[keyEnd] != '\f')
            ++keyEnd;
        if (QByteArrayView(image).sliced(at, nameEnd - at) == wanted) {
            from = sizeEnd + 1;
            to = keyEnd;
            return true;
        }
        at = keyEnd + 1;
    }
    return false;
}

}  // namespace

CGroupMessageManager& CGroupMessageManager::Instance() {
    static UpDownTransfers transfers;
    static CGroupMessageManager instance(transfers);
    return instance;
}

CGroupMessageManager::CGroupMessageManager(Transfers& transfers, int firstRequestId)
    : m_transfers(transfers), m_nNextRequestId(firstRequestId) {}

std::intptr_t CGroupMessageManager::EventTarget::handleMessage(std::uint32_t message,
                                                               std::uintptr_t wParam,
                                                               std::intptr_t lParam) {
    if (message == transfer::UM_TRANSFER_EVENT)
        m_manager.NotifyDownloadProgressStatus(static_cast<int>(wParam), lParam);
    return 0;
}

CGroupMessageManager::~CGroupMessageManager() = default;

int CGroupMessageManager::NextRequestId() {
    std::lock_guard guard(m_cs);
    if (m_nNextRequestId > kLastRequestId)
        m_nNextRequestId = 0;
    return m_nNextRequestId++;
}

bool CGroupMessageManager::RequestDownload(const GroupMessageDownloadItem& request) {
    std::lock_guard guard(m_cs);
    if (!m_bEventWindowMade) {
        m_bEventWindowMade = true;
        m_eventRegistration = platform::MessageDispatcher::instance().registerTarget(m_eventTarget);
    }
    for (GroupMessageDownloadItem& entry : m_lstRunning) {
        if (!entry.IsSameDownload(request))
            continue;
        Refresh(entry, request);
        if (entry.m_nState == GroupMessageDownloadItem::kStarted)
            Notify(entry, kNoticeStarted);
        else if (entry.m_nState == GroupMessageDownloadItem::kConnected)
            Notify(entry, ProgressNotice(0));
        return true;
    }
    for (GroupMessageDownloadItem& entry : m_lstWaiting) {
        if (!entry.IsSameDownload(request))
            continue;
        Refresh(entry, request);
        Notify(entry, kNoticeWaiting);
        return true;
    }
    GroupMessageDownloadItem item = request;
    if (m_lstRunning.size() < kMaxRunning) {
        if (!StartDownload(item))
            return false;
        m_lstRunning.push_back(item);
        return true;
    }
    item.m_nState = GroupMessageDownloadItem::kWaiting;
    m_lstWaiting.push_back(item);
    Notify(item, kNoticeWaiting);
    return true;
}

void CGroupMessageManager::CancelDownload(int requestId) {
    std::lock_guard guard(m_cs);
    for (GroupMessageDownloadItem& entry : m_lstRunning) {
        if (entry.m_nRequestId != requestId)
            continue;
        // The socket lives on the socket thread: it is told to end there and
        // reports its end, which removes the entry.
        if (m_transfers.GetClientCloseState(entry.m_nTransferId) == transfer::kOpen) {
            entry.m_bCancelRequested = true;
            m_transfers.SetClientConnectState(entry.m_nTransferId, transfer::kGivenUp);
            m_transfers.PostSocketThreadMessage(transfer::UMT_DISCONNECT_P2P_CLIENT,
                                                static_cast<std::intptr_t>(entry.m_nTransferId));
        }
        return;
    }
}

void CGroupMessageManager::CancelAllDownloads() {
    std::vector<std::uint32_t> ids;
    {
        std::lock_guard guard(m_cs);
        m_lstWaiting.clear();
        for (GroupMessageDownloadItem& entry : m_lstRunning) {
            entry.m_bCancelRequested = true;
            ids.push_back(entry.m_nTransferId);
        }
    }
    std::vector<std::uint32_t> gone;
    for (std::uint32_t id : ids) {
        if (m_transfers.GetClientCloseState(id) == transfer::kOpen) {
            m_transfers.SetClientConnectState(id, transfer::kGivenUp);
            m_transfers.PostSocketThreadMessage(transfer::UMT_DISCONNECT_P2P_CLIENT,
                                                static_cast<std::intptr_t>(id));
        } else {
            gone.push_back(id);
        }
    }
    if (gone.empty())
        return;
    // A connection that ended without its socket reporting (the transfer
    // manager was cleaned up) would hold its place in the queue for good.
    std::vector<GroupMessageDownloadItem> dropped;
    {
        std::lock_guard guard(m_cs);
        for (auto entry = m_lstRunning.begin(); entry != m_lstRunning.end();) {
            if (std::find(gone.begin(), gone.end(), entry->m_nTransferId) == gone.end()) {
                ++entry;
                continue;
            }
            dropped.push_back(*entry);
            entry = m_lstRunning.erase(entry);
        }
    }
    for (const GroupMessageDownloadItem& item : dropped) {
        m_transfers.DeleteClient(item.m_nTransferId);
        Notify(item, kNoticeCancelled);
    }
}

void CGroupMessageManager::NotifyDownloadProgressStatus(int code, std::intptr_t requestId) {
    namespace event = transfer::event;
    std::lock_guard guard(m_cs);
    auto entry = m_lstRunning.begin();
    while (entry != m_lstRunning.end() && entry->m_nReportId != requestId)
        ++entry;
    if (entry == m_lstRunning.end())
        return;
    if (code >= 0 && code < event::kDone) {
        Notify(*entry, ProgressNotice(code));
        return;
    }
    int notice = 0;
    switch (code) {
        case event::kDone: {
            entry->m_nState = GroupMessageDownloadItem::kCompleted;
            Notify(*entry, ProgressNotice(100));
            const GroupMessageDownloadItem item = *entry;
            RemoveRunning(entry);
            CompleteDownload(item);
            ProcessWaiting();
            Notify(item, kNoticeCompleted);
            return;
        }
        case event::kConnected:
            entry->m_nState = GroupMessageDownloadItem::kConnected;
            Notify(*entry, kNoticeConnected);
            return;
        case event::kRelayConnectFailed:
        case event::kTimedOut:
            notice = kNoticeConnectFailed;
            break;
        case event::kFailed:
            notice = kNoticeFailed;
            break;
        case event::kFailedOrCancelled:
            notice = kNoticeCancelled;
            break;
        case event::kFileOpenFailed:
            notice = kNoticeFileOpenFailed;
            break;
        case event::kFileReadFailed:
            notice = kNoticeFileReadFailed;
            break;
        case event::kFileIndexPastList:
            notice = kNoticeFileIndexPastList;
            break;
        case event::kNotOnRelay:
            notice = kNoticeNotOnServer;
            break;
        default:
            return;
    }
    if (entry->m_bCancelRequested)
        notice = kNoticeCancelled;
    entry->m_nState = GroupMessageDownloadItem::kEnded;
    const GroupMessageDownloadItem item = *entry;
    RemoveRunning(entry);
    Notify(item, notice);
    ProcessWaiting();
}

std::vector<GroupMessageDownloadItem> CGroupMessageManager::RunningDownloads() const {
    std::lock_guard guard(m_cs);
    return {m_lstRunning.begin(), m_lstRunning.end()};
}

std::vector<GroupMessageDownloadItem> CGroupMessageManager::WaitingDownloads() const {
    std::lock_guard guard(m_cs);
    return {m_lstWaiting.begin(), m_lstWaiting.end()};
}

bool CGroupMessageManager::StartDownload(GroupMessageDownloadItem& item) {
    auto socket = std::make_unique<CRcvGroupMessageMDAsyncSocket>();
    socket->SetProgressSink([this](int code, std::intptr_t requestId) {
        NotifyDownloadProgressStatus(code, requestId);
    });
    if (!socket->SetTransferInfo(item.m_strMessageKey, item.m_strFileName, item.m_nRequestId,
                                 EventWindow()))
        return false;
    const QString localPath = socket->GetTargetPath();
    std::unique_ptr<CMDAsyncSocket> owned = std::move(socket);
    const std::uint32_t id =
        m_transfers.AddClient(owned, CServerInfo_::GetRelayAddress(), CServerInfo_::GetRelayPort());
    if (id == 0)
        return false;
    item.m_nTransferId = id;
    item.m_nReportId = item.m_nRequestId;
    item.m_nState = GroupMessageDownloadItem::kStarted;
    item.m_strLocalPath = localPath;
    Notify(item, kNoticeStarted);
    return true;
}

void CGroupMessageManager::ProcessWaiting() {
    while (m_lstRunning.size() < kMaxRunning && !m_lstWaiting.empty()) {
        GroupMessageDownloadItem item = m_lstWaiting.front();
        m_lstWaiting.pop_front();
        if (StartDownload(item)) {
            m_lstRunning.push_back(item);
            return;
        }
        Notify(item, kNoticeFailed);
    }
}

void CGroupMessageManager::RemoveRunning(std::list<GroupMessageDownloadItem>::iterator entry) {
    m_transfers.DeleteClient(entry->m_nTransferId);
    m_lstRunning.erase(entry);
}

void CGroupMessageManager::CompleteDownload(const GroupMessageDownloadItem& item) {
    QFile source(item.m_strMDFilePath);
    if (!source.open(QIODevice::ReadOnly)) {
        CLogFile::Instance().Write(
            "[ ERROR ] CGroupMessageManager::NotifyDownloadProgressStatus() read file open error.");
        return;
    }
    const QByteArray image = source.readAll();
    source.close();
    qsizetype keyFrom = 0;
    qsizetype keyTo = 0;
    if (!FindAttachmentKey(image, item.m_strFileName, keyFrom, keyTo)) {
        CLogFile::Instance().Write(
            "[ ERROR ] CGroupMessageManager::NotifyDownloadProgressStatus() search index not "
            "found.");
        return;
    }
    const QByteArray rewritten =
        image.left(keyFrom) + platform::Cp949Codec::encode(item.m_strLocalPath) + image.mid(keyTo);
    // Written beside and renamed into place, so a failed write leaves the
    // message as it was.
    QSaveFile target(item.m_strMDFilePath);
    if (!target.open(QIODevice::WriteOnly) || target.write(rewritten) != rewritten.size() ||
        !target.commit()) {
        CLogFile::Instance().Write(
            "[ ERROR ] CGroupMessageManager::NotifyDownloadProgressStatus() write file open "
            "error.");
    }
}

void CGroupMessageManager::Notify(const GroupMessageDownloadItem& item, int lParam) {
    platform::postMessage(item.m_hNotifyWnd, kDownloadNotice,
                          static_cast<std::uintptr_t>(item.m_nRequestId), lParam);
}

void CGroupMessageManager::Refresh(GroupMessageDownloadItem& entry,
                                   const GroupMessageDownloadItem& request) {
    // The local path stays the running socket's: it is where the file lands.
    entry.m_hNotifyWnd = request.m_hNotifyWnd;
    entry.m_strMDFilePath = request.m_strMDFilePath;
    entry.m_nRequestId = request.m_nRequestId;
}
