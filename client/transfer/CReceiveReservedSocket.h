#pragma once
// One connection to the relay server that fetches one item stored for this
// user: "get <own id>", then the relay's header line (the item's file name
// and the length of its enciphered text) or "no" when nothing waits, then
// the enciphered text ended by "finish". The item is saved as a new
// message-data file in the folder of its kind (by its extension: rmb note,
// rfb file, rgb group message, rchk read receipt), announced to the main
// view or the main frame, and the thread is asked for the next item on a new
// connection.
//
// Names from the relay become plain names inside their folder, and an item
// never replaces a file that is already there: it gets a fresh numbered
// name. Saved files are not executable (0644). A failed item keeps what
// arrived under a fresh ".backup" name; a file this socket did not create
// is never touched.
//
// The relay says who the item is for only through the "get" of this
// connection, and who sent a stored read receipt only inside the receipt:
// neither can be checked here, so both are taken as they come.
//
// Threads: lives on its CReceiveReservedThread's worker, which creates,
// connects, reads and deletes it. The main view's handlers of the messages
// sent from here (UM_NOTIFY_START_RECEIVE_RESERVED_*) run on the
// user-interface thread while the worker waits in sendMessage, and may call
// SetProgressPopupId, IsReservedReceive and IsServerNoticeReceive then; the
// send's hand-over orders those calls with the worker, so no lock is needed.

#include <cstdint>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include "core/CIOTimeOutSocket.h"
#include "platform/WindowHandle.h"

class CReceiveReservedThread;

class CReceiveReservedSocket : public CIOTimeOutSocket {
public:
    // Item types (m_nMDType).
    static constexpr int kTypeNote = 1;
    static constexpr int kTypeFile = 3;
    static constexpr int kTypeReadReceipt = 6;
    static constexpr int kTypeGroupMessage = 11;

    static constexpr int kReadSize = 1024;
    // Bounds each wait of a send or receive on the connection.
    static constexpr int kIoTimeoutMs = 2000;
    // A header line longer than this is not a header.
    static constexpr int kMaxLineBytes = 64 * 1024;
    // The receipt text read from a downloaded receipt.
    static constexpr int kReceiptReadBytes = 500;

    CReceiveReservedSocket();
    // A socket deleted in the middle of an item ends it as failed (its
    // window is told, what arrived is kept under ".backup").
    ~CReceiveReservedSocket() override;

    void SetParams(CReceiveReservedThread* thread, platform::WindowHandle owner, bool reserved,
                   bool relayStored);
    // During the UM_NOTIFY_START_RECEIVE_RESERVED_* handlers.
    void SetProgressPopupId(platform::WindowHandle popup) { m_hProgressWnd = popup; }
    platform::WindowHandle GetProgressPopupId() const { return m_hProgressWnd; }
    bool IsReservedReceive() const { return m_bReserved; }
    bool IsServerNoticeReceive() const { return m_bRelayStored; }

    // Starts the exchange of one item on the connected socket.
    void SendGetRequest();
    // One header line, split at TAB.
    void Process(const QStringList& fields);
    void FinishDownload(bool success);
    // Appends the receipt's reader and time to the read log of the item it
    // confirms.
    void ProcessStoredReceipt();

    int GetMDType() const { return m_nMDType; }
    QString GetSavePath() const { return m_strSavePath; }
    bool IsFinished() const { return m_bFinished; }

protected:
    void OnReceive(int errorCode) override;
    void OnClose(int errorCode) override;

private:
    void ReadyDownloadFile(const QString& folderKind, bool userFolder, const QStringList& fields,
                           quint64 size);
    bool CreateTargetFile(const QString& folder, const QString& name);
    void ProcessLines();
    void ProcessDataBytes(qsizetype received);
    bool WriteBlocks(qsizetype end);
    void ReportProgress();
    void SendRaw(const QByteArray& bytes);
    void LogFields(const char* headline, const QStringList& fields);
    void CloseFile();
    void KeepFailedFile();
    void ShutDownConnection();
    QByteArray RelayPrefix() const;

    int m_nMDType = kTypeNote;
    bool m_bDataMode = false;
    CReceiveReservedThread* m_pThread = nullptr;
    QByteArray m_vBuffer;
    platform::WindowHandle m_hOwnerWnd;
    platform::WindowHandle m_hProgressWnd;
    bool m_bReserved = false;
    bool m_bRelayStored = false;
    bool m_bFileOpen = false;
    bool m_bFileCreated = false;  // the file at m_strSavePath is this socket's own
    QFile m_file;
    QString m_strSavePath;
    quint64 m_nTotalSize = 0;
    quint64 m_nReceivedSize = 0;
    quint64 m_nRawReceived = 0;
    int m_nLastPercent = -1;
    bool m_bEndMarkSeen = false;
    bool m_bLineSeen = false;  // the relay answered the "get" with a line
    bool m_bFinished = false;  // the item has been reported; nothing more is read
};
