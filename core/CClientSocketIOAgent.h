#pragma once
// The one process-wide link to the messenger server. It records the windows
// that receive server events, starts and stops the socket thread
// (CClientSocketThread) and the packet worker, connects and disconnects the
// link, and takes every packet the socket cuts out in two stages: the first
// (ProcessLoginData) runs at once on the socket thread, answers the words of
// the login dialogue and stores the directory rows as they stream in; every
// packet it does not consume is queued and handed, in arrival order, by the
// packet worker to the installed IncomingPacketHandler. It also owns every
// builder of an outgoing packet, the steps of the login dialogue that run on
// the worker, and is the directory's and the application state's view of
// the link.
//
// Texts to windows travel by pointer: lParam of UM_CONNECT_RESULT points to
// a QString valid during the call.
//
// Threads: Start, Stop, ConnectClientSocket and DisconnectClientSocket on
// the user-interface thread (never on the socket thread or the worker);
// OnPacket and ProcessLoginData on the socket thread; Process_FromRSB and
// the login steps on the packet worker; the builders and queries on any
// thread. Start and Stop hold no lock while they wait for a thread, and a
// thread that does not end within its bound is kept and waited for again:
// Start refuses to create new threads beside it.
//
// Locks, outermost first (one order everywhere):
//   queue lock    guards the queue, the stop flag and the worker; held by
//                 OnPacket through the first stage, so its answers and rows
//                 go out and in under it
//   thread lock   CClientSocketThread's, for every send and link query
//   socket lock   CClientSocket's (the receive path hands packets over only
//                 after releasing it, so it never waits for the two above)
//   I/O lock      CIOTimeOutSocket's, innermost
// The pointer lock (a leaf) guards the socket-thread pointer; the window
// lock (a leaf) the recorded windows; the request lock (a leaf) the
// outstanding windowed requests.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/CDBEmulator.h"
#include "core/LinkWindows.h"
#include "core/LockedValues.h"
#include "core/ServerLinkControl.h"
#include "core/ServerPacket.h"
#include "platform/MessageThread.h"
#include "platform/ThreadEvent.h"
#include "platform/WindowHandle.h"

class CClientSocketThread;
class IncomingPacketHandler;
class OutgoingPacket;

class CClientSocketIOAgent final : public DirectoryServerLink, public ServerLinkControl {
public:
    // The windows that receive server events, recorded by Start.
    using LinkWindows = ::LinkWindows;

    static CClientSocketIOAgent& Instance();

    CClientSocketIOAgent(const CClientSocketIOAgent&) = delete;
    CClientSocketIOAgent& operator=(const CClientSocketIOAgent&) = delete;

    // Stops, records the windows, starts the socket thread and the worker;
    // true when both run.
    bool Start();
    // Ends both threads and empties the queue.
    void Stop();
    // true when the link is connected afterwards.
    bool ConnectClientSocket();
    void DisconnectClientSocket();
    bool IsSocketCreated();
    bool IsConnected();
    // The socket's time stamps; 0 when not connected.
    std::uint32_t GetPendingSendTime();
    std::uint32_t GetLastIOTime();
    LinkWindows Windows();

    // Where the worker hands packets. nullptr uninstalls; install while
    // stopped; the installer keeps it alive while installed.
    void SetIncomingPacketHandler(IncomingPacketHandler* handler);

    // The receive path (socket thread): false when the packet is dropped
    // because the agent is stopped or stopping.
    bool OnPacket(const _tagServerPacket& packet);
    // true when the first stage consumed the packet.
    bool ProcessLoginData(const _tagServerPacket& packet);
    // The second stage (worker): the installed handler's answer, false
    // without one. Exceptions stop here and are logged with the command and
    // the number of parameters.
    bool Process_FromRSB(const _tagServerPacket& packet);

    // Steps of the login dialogue that the dispatcher runs on the worker.
    // A status line on the login page (UM_CONNECT_RESULT).
    void ShowConnectResult(const QString& text);
    // "OrganizationEnd": status text, then "FavorateRequest".
    bool OnOrganizationEnd();
    // "FavorateEnd": the main frame's download timer, then "MyFolderRequest".
    bool OnFavorateEnd();
    // "HaveAGoodTime": completes the login.
    void CompleteLogin();

    // Senders. Every one returns false and sends nothing when the link is
    // down or a text holds a character it must not carry (see each).
    // The text with a form feed appended; callers format it (TABs between
    // its fields); false for a form feed, CR, LF or NUL in it.
    bool SendCommand(const QString& text);
    // The text unchanged; false for a NUL in it.
    bool Send(const QString& text);
    // The login answer: user id, TAB, password, with no form feed, behind
    // the HTTP request line on ports 80 and 8080. Never logged. false for a
    // TAB, form feed, CR, LF or NUL in either.
    bool SendFirstPacket(const QString& userId, const QString& password);
    bool SendPassword();
    bool SendIcon(int state);
    bool SendNickName(const QString& nickName);
    bool SendUSR_GRP(const QString& departmentId);
    bool SendUSR_GRP_MF(const QString& departmentId);
    bool SendUSR_GRPWindow(const QString& departmentId, platform::WindowHandle window);
    bool SendUSR_Window(const QString& userId, platform::WindowHandle window);

    // Windowed "USR" requests (SendUSR_GRPWindow, SendUSR_Window) whose
    // closing "OrganizationSubEnd" has not come yet, by the id asked for and
    // the answer tag the request carried ("GRP<window>" or "<window>"). The
    // server echoes the tag and the answer hands the window a pointer, so
    // the dispatcher delivers it only for a tag noted here: a forged or
    // stale tag reaches no window. The senders note their request before it
    // goes out (its answer may overtake the return of the send) and take it
    // back when the send fails. At most kMaxWindowedRequests wait; beyond
    // that the oldest is forgotten.
    static constexpr std::size_t kMaxWindowedRequests = 1024;
    void NoteWindowedRequest(const QString& id, const QString& answerTag);
    // true once per noted request, which it removes.
    bool TakeWindowedRequest(const QString& id, const QString& answerTag);
    // Searches ("USEARCH") whose closing "OrganizationSearchEnd" has not
    // come yet, by the window the request named, kept and bounded like the
    // windowed "USR" requests: the end notice names the window with a text
    // the server echoes, so it is delivered only for a noted search, once.
    // SendUSEARCH notes its window before the request goes out and takes it
    // back when the send fails.
    void NoteSearchRequest(platform::WindowHandle window);
    // true once per noted search of the window written as `windowText`.
    bool TakeSearchRequest(const QString& windowText);
    bool SendUSEARCH(int kind, const QString& text, platform::WindowHandle window);
    bool SendAPD(const QString& userId);
    bool SendMyInfo(const QString& userId);
    bool SendMyInfoList(const QStringList& userIds);
    bool SendUDT(const QString& userId);
    bool SendUDI(std::uint32_t number, const QString& text);
    bool SendUDS(std::uint32_t number, const QString& text);
    bool SendUserAdd(const QString& rowId, const QString& folderId, const QString& name);
    bool SendUserMove(const QString& text1, const QString& text2, const QString& text3);
    bool SendUserDel(const QString& text1, const QString& text2);
    bool SendGroupAdd(const QString& text1, const QString& text2, const QString& text3);
    bool SendGroupMod(const QString& text1, const QString& text2, const QString& text3);
    bool SendGroupDel(const QString& text1, const QString& text2);
    // A read receipt for an item `senderId` sent: to the sender through the
    // server while the sender is online, else left on the relay server;
    // true when it went out or the relay transfer could be started.
    bool SendRCVCHK(const QString& senderId, const QString& kind, const QString& itemKey);
    bool SendRCVCHKText(const QString& senderId, const QString& kind, const QString& itemKey,
                        const QString& timeText);
    bool SendGMSG(const QString& recipients1, const QString& recipients2,
                  const QString& recipients3, const QString& text);
    bool SendWhisper(const QString& recipientId, const QString& fontDescriptor,
                     const QString& message, const QString& chatKey);
    bool SendWhisperPart(const QString& recipientId, const QString& prefix, int runningNumber,
                         int chunkIndex, int chunkCount, const QString& chunk,
                         const QString& chatKey);
    bool SendWhisperRTFChain(const QString& recipientId, const QString& chain, int number,
                             const QString& chatKey);
    bool SendWhisperRTFNext(const QString& recipientId, const QString& text1, const QString& text2,
                            const QString& chunk, const QString& chatKey);
    bool SendWhisperEnd(const QString& text1, const QString& text2);
    bool SendWhisperInputStart(const QString& text1, const QString& text2);
    bool SendWhisperInvite(const QString& text1, const QString& text2, const QString& text3);
    bool SendWhisperJoin(const QString& text1, const QString& text2, const QString& text3);
    bool SendWhisperOutMessageRQ(const QString& text1, const QStringList& items,
                                 const QString& text2);
    bool SendWhisperOutMessageRS(const QString& text1, const QString& plain2, const QString& plain3,
                                 const QString& text4);
    bool SendRequestConnect(const QString& peerId, std::uint32_t transferId,
                            platform::WindowHandle owner);
    bool SendVideoChatRequest(const QString& text1, const QString& text2);
    bool SendVoiceChatRequest(const QString& text1, const QString& text2);
    bool SendVideoExit(const QString& text1, const QString& text2, const QString& reason);
    bool SendVoiceExit(const QString& text1, const QString& text2, const QString& reason);
    bool SendRequestConnectVideo(const QString& text1, const QString& text2, const QString& text3);
    bool SendRequestConnectVoice(const QString& text1, const QString& text2, const QString& text3);
    bool SendRCRequest(const QString& text1, const QString& text2);
    bool SendRCRequestAccept(const QString& text1, const QString& text2);
    bool SendRCExit(const QString& text1, int number, const QString& text2, const QString& text3);
    bool SendRequestConnectRC(const QString& text1, const QString& text2, const QString& text3);
    bool SendTFOWRequest(const QString& text1, const QString& text2, const QString& text3);
    bool SendTFOWRequestAccept(const QString& text1, int number1, int number2,
                               const QString& text2);
    bool SendTFOWExit(const QString& text1, int number1, int number2, int number3,
                      const QString& text2, const QString& text3);
    bool SendRCTN(const QString& text1, const QString& text2);
    // Activity logs. An invalid reservation time means an immediate sending.
    bool SendActLogSFile(const QString& recipientId, const QStringList& fileNames,
                         const QDateTime& reservation);
    bool SendActLogSMsg(const QString& recipientId, const QStringList& fileNames,
                        const QDateTime& reservation);
    bool SendActLogSGMsg(const QString& recipients1, const QString& recipients2,
                         const QString& recipients3, const QStringList& fileNames);
    // An empty path: the picture was removed.
    bool SendActLogUPC(const QString& newPicturePath);
    bool SendActLogRCStarted(const QString& peerId);
    bool SendActLogVideoStarted(const QString& peerId);
    bool SendActLogVoiceStarted(const QString& peerId);
    bool SendActLogWhisperInvite(const QString& chatKey, const QStringList& inviteeIds);
    bool SendActLogWhisperEnd(const QString& chatKey);
    bool SendActLogWhisperTFOW(const QString& chatKey, const QString& peerId,
                               const QString& filePath, qint64 fileSize);

    // DirectoryServerLink and ServerLinkControl.
    bool isConnected() override { return IsConnected(); }
    bool sendUDT(const QString& userId) override { return SendUDT(userId); }
    bool isAnswerThread() override;
    void disconnect() override { DisconnectClientSocket(); }
    void stop() override { Stop(); }

private:
    CClientSocketIOAgent();
    ~CClientSocketIOAgent() override;

    std::shared_ptr<CClientSocketThread> SocketThread();
    bool RequestOfSocketThread(std::uint32_t message, const char* failureText);
    void RecordWindows();
    bool StopWorker();
    bool StopSocketThread();
    // The worker's only thread message: packets wait in the queue.
    void DispatchQueuedPackets();
    class PacketWorker;
    bool PopPacket(_tagServerPacket& packet);  // caller holds queueLock_
    bool SendPacket(const OutgoingPacket& packet);
    bool SendBytes(const QByteArray& bytes);
    bool SendActLogFileSending(const QString& kind, const QString& recipientId,
                               const QStringList& fileNames, const QDateTime& reservation);
    bool SendActLogStarted(const QString& kind, const QString& peerId);
    // `compact`: blanks, colons, hyphens and slashes are taken out of the
    // item key and the reading time, never out of the ids.
    bool SendReadReceipt(const QString& senderId, const QString& kind, const QString& itemKey,
                         const QString& readAt, bool compact);
    void AddUserBlock(OutgoingPacket& packet, const QString& userId);
    void CopyServerConfiguration();
    // The first "MyFolder" row or the list's end stops the main frame's
    // download timer; false when no main frame is recorded.
    bool StopDirectoryDownloadTimer();

    std::mutex pointerLock_;
    std::shared_ptr<CClientSocketThread> socketThread_;  // guarded by pointerLock_
    LockedValues<LinkWindows> windows_;
    std::atomic<IncomingPacketHandler*> handler_{nullptr};

    enum class RequestKind { Organisation, Search };
    struct WindowedRequest {
        RequestKind kind;
        QString id;
        QString answerTag;
    };
    void NoteRequest(RequestKind kind, const QString& id, const QString& answerTag);
    bool TakeRequest(RequestKind kind, const QString& id, const QString& answerTag);
    std::mutex requestLock_;
    std::deque<WindowedRequest> windowedRequests_;  // guarded by requestLock_, oldest first

    std::mutex queueLock_;
    std::deque<_tagServerPacket> queue_;  // guarded by queueLock_
    bool stopFlag_ = false;               // guarded by queueLock_
    bool workerRunning_ = false;          // guarded by queueLock_
    // The packet worker: a MessageThread told by one thread message each time
    // the queue stops being empty. Made by Start, ended by Stop; one that did
    // not end within its bound is kept and stopped again by the next Stop.
    std::unique_ptr<PacketWorker> workerHandler_;
    std::unique_ptr<platform::MessageThread> worker_;
};
