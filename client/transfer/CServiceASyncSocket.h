#pragma once
// One incoming transfer: a peer's connection accepted by the listener, or a
// connection this client opened to the relay for an item a sender left
// there. It reads the opener, asks for consent when the server requires it,
// receives the data, which the transfer workers decipher and write into
// its target file behind it (TransferReceivePipeline), and reports to the
// main view and the progress windows. An item ends once all it received
// is in the file, whether it ends well or not.
//
// Threads: lives on the transfer socket thread and deletes itself there
// when it finishes (after the running notification returns); the pipeline
// reports back with OnWake on the same thread. Other threads
// reach it only through the transfer manager by its service id; the main
// view's handlers of the messages it sends run while the socket thread
// waits in sendMessage, and may call the getters and setters marked below.

#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "client/transfer/CAsyncSocketEx.h"
#include "client/transfer/IMDSocket.h"
#include "client/transfer/_tagTFOWReceivePath.h"
#include "platform/WindowHandle.h"

class TransferOpener;

class CServiceASyncSocket : public CAsyncSocketEx, public IMDSocket {
public:
    CServiceASyncSocket();
    ~CServiceASyncSocket() override;

    void SetConnectInfo(platform::WindowHandle owner, bool relay, std::uint32_t relayNumber);
    void SetTransferId(std::uint32_t id) { m_nId = id; }
    std::uint32_t GetTransferId() const { return m_nId; }  // also during sendMessage
    // During the UM_NOTIFY_RECEIVING_* handlers. Their wParam, and that of
    // UM_ASK_ACCEPT_*, points to a QString with the sender's id; lParam is
    // this socket.
    void SetFileProgressPopupId(platform::WindowHandle window) { m_hFileWnd = window; }
    void SetMessageProgressPopupId(platform::WindowHandle window) { m_hMessageWnd = window; }
    QString GetSavePath() const { return m_strSavePath; }

    // Socket thread only (the consent dialog goes through
    // CUpDownManager::AnswerAllow).
    void AnswerAllow(bool accept);
    void Finish(bool bSuccess, int nReason) override;
    void ProcessData(const QStringList& fields) override;

    struct Impl;

protected:
    void OnConnect(int error) override;
    void OnReceive(int error) override;
    void OnClose(int error) override;
    // The pipeline has written some, is full no more, or failed.
    void OnWake() override;
    // The data step, after `reads` reads of data: hands what is buffered to
    // the pipeline and answers "ok" for each read short of the total, or
    // ends the item.
    virtual void ProcessFileData(int reads);

private:
    void TakeReceived(QByteArrayView bytes);
    void ProcessBuffered();
    void RefuseUnknownPacket(const QStringList& fields);
    void StartItem(const TransferOpener& opener);
    void StartChatFile(const TransferOpener& opener);
    void NotifyReceiving();
    void AskConsent();
    void StartData();
    void RunDataStep(int reads);
    void LogInvalidData();
    void EndOnceWritten();
    // Ends the item when the pipeline failed; true when it did.
    bool EndOnPipelineFailure();
    void ReportProgress();
    // The end's report, once the pipeline is idle.
    void CompleteFinish(bool bSuccess, int nReason);
    platform::WindowHandle ProgressWindow() const;
    std::intptr_t ProgressParam() const;
    bool ReadyDownloadFile();
    bool OpenNew(const QString& path);
    bool CreateItemFile();
    bool CreateChatTempFile();
    void LogOpenFailure(const QString& path);
    void CloseFile();
    void KeepFailedFile();
    void RemoveChatTempFile();
    bool PlaceChatFile();
    void Report(bool success, int reason);
    void LogFailure(int reason);
    bool SendAll(const QByteArray& bytes);

    std::uint32_t m_nId = 0;
    platform::WindowHandle m_hFileWnd;
    platform::WindowHandle m_hMessageWnd;
    QString m_strSavePath;
    std::unique_ptr<Impl> impl_;
};
