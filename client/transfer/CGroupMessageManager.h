#pragma once
// The process-wide queue of group-message attachment downloads from the
// relay server: at most three run at once, further requests wait in arrival
// order, every state change is posted to the requesting window as
// kDownloadNotice, and a completed download rewrites the attachment's entry
// in the received group-message file to name the downloaded file. Each
// running download is one CRcvGroupMessageMDAsyncSocket registered with the
// transfer manager; the socket reports back through
// NotifyDownloadProgressStatus.
//
// Every removal of a running entry (completed, failed or cancelled) lets the
// next waiting request start.
//
// Threads: RequestDownload, CancelDownload, CancelAllDownloads and
// NextRequestId run on the user-interface thread; NotifyDownloadProgressStatus
// runs on the transfer socket thread. The sockets themselves live on the
// socket thread and are reached only through the transfer manager, by
// transfer id (a cancel is a thread message), never by pointer.
// Locks: m_cs (recursive) guards the lists and the request counter. It is
// taken before the transfer manager's list locks (starting a download
// registers its socket while m_cs is held) and never after them: the socket
// must not report while the transfer manager holds a lock of its own.
// CancelAllDownloads releases m_cs before it talks to the transfer manager.
// Windows are told by posted messages only.

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include <QString>

#include "client/transfer/GroupMessageDownloadItem.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"
#include "platform/WindowHandle.h"
#include "platform/WindowMessages.h"

class CMDAsyncSocket;

class CGroupMessageManager {
public:
    // To the requesting window: wParam the request number, lParam below.
    static constexpr std::uint32_t kDownloadNotice = platform::WM_USER + 608;
    static constexpr int kNoticeWaiting = 1;
    static constexpr int kNoticeStarted = 2;
    static constexpr int kNoticeConnected = 3;
    static constexpr int kNoticeConnectFailed = 4;
    // With the percentage in the high 16 bits.
    static constexpr int kNoticeProgress = 5;
    static constexpr int kNoticeFailed = 6;
    static constexpr int kNoticeCancelled = 6 | (1 << 16);
    static constexpr int kNoticeNotOnServer = 7;
    static constexpr int kNoticeFileOpenFailed = 8;
    static constexpr int kNoticeFileReadFailed = 9;
    static constexpr int kNoticeFileIndexPastList = 10;
    static constexpr int kNoticeCompleted = 11;

    static constexpr int kMaxRunning = 3;
    static constexpr int kLastRequestId = 99999999;

    // What the queue uses of the transfer manager; the process-wide queue
    // uses CUpDownManager.
    class Transfers {
    public:
        virtual ~Transfers() = default;
        // Takes the socket and starts connecting it; its id, or 0 (the
        // socket is then still the caller's).
        virtual std::uint32_t AddClient(std::unique_ptr<CMDAsyncSocket>& socket,
                                        const QString& host, int port) = 0;
        // 0 while the connection is open; 2 when it is unknown.
        virtual int GetClientCloseState(std::uint32_t id) = 0;
        virtual void SetClientConnectState(std::uint32_t id, int state) = 0;
        virtual bool PostSocketThreadMessage(std::uint32_t message, std::intptr_t lParam) = 0;
        virtual void DeleteClient(std::uint32_t id) = 0;
    };

    static CGroupMessageManager& Instance();

    // A queue of its own over `transfers`, which must outlive it, whose
    // request numbers start at `firstRequestId`; programs use Instance().
    // Destroy it on the thread that calls RequestDownload.
    explicit CGroupMessageManager(Transfers& transfers, int firstRequestId = 0);
    virtual ~CGroupMessageManager();
    CGroupMessageManager(const CGroupMessageManager&) = delete;
    CGroupMessageManager& operator=(const CGroupMessageManager&) = delete;

    // 0 to kLastRequestId, then 0 again.
    int NextRequestId();
    // Starts the download, or queues it when three run; a request for a
    // download that is running or waiting only moves its notices to the
    // new window and number. false when it could neither start nor wait.
    bool RequestDownload(const GroupMessageDownloadItem& request);
    // Cancels the running download of that request number; a waiting one
    // is not affected. The entry leaves the queue when its socket reports,
    // and its window is told it was cancelled unless it completed.
    void CancelDownload(int requestId);
    // Forgets the waiting downloads without telling their windows and
    // cancels the running ones. A running entry whose connection the
    // transfer manager no longer has open can report no more: it is dropped
    // at once, its window told that it was cancelled.
    void CancelAllDownloads();
    // A socket's report (its event code) under the request number it was
    // started with.
    void NotifyDownloadProgressStatus(int code, std::intptr_t requestId);

    // The owner window of the download sockets. What the transfer manager
    // posts to a socket's owner (UM_TRANSFER_EVENT: a connect that could not
    // start, a time-out) reaches NotifyDownloadProgressStatus through it.
    // It is made by the first RequestDownload and lives on that thread (the
    // user-interface thread, whose event loop outlives every login); null
    // before, or when that thread runs no event loop.
    platform::WindowHandle EventWindow() const { return m_eventRegistration.handle(); }

    // For tests and the group-message window: copies of the lists.
    std::vector<GroupMessageDownloadItem> RunningDownloads() const;
    std::vector<GroupMessageDownloadItem> WaitingDownloads() const;

private:
    bool StartDownload(GroupMessageDownloadItem& item);
    void ProcessWaiting();
    void RemoveRunning(std::list<GroupMessageDownloadItem>::iterator entry);
    void CompleteDownload(const GroupMessageDownloadItem& item);
    static void Notify(const GroupMessageDownloadItem& item, int lParam);
    static void Refresh(GroupMessageDownloadItem& entry, const GroupMessageDownloadItem& request);

    class EventTarget : public platform::MessageTarget {
    public:
        explicit EventTarget(CGroupMessageManager& manager) : m_manager(manager) {}
        std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam) override;

    private:
        CGroupMessageManager& m_manager;
    };

    Transfers& m_transfers;
    EventTarget m_eventTarget{*this};
    platform::WindowRegistration m_eventRegistration;
    bool m_bEventWindowMade = false;
    int m_nNextRequestId = 0;
    mutable std::recursive_mutex m_cs;
    std::list<GroupMessageDownloadItem> m_lstRunning;
    std::list<GroupMessageDownloadItem> m_lstWaiting;
};
