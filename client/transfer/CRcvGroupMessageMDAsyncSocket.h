#pragma once
// Downloads one attachment of a received group message from the relay
// server ("GETA") into the message's own temporary folder,
// temp/<message key>/<file name> under the message-data root, both names
// reduced to plain names. The bytes come raw; each read short of the size
// is acknowledged with the count so far. A failed download deletes the file
// only when this download created it; an existing file is never replaced
// (a name in use gets a fresh numbered name).
//
// The relay acknowledges counts as a signed 32-bit number, so an attachment
// the relay announces above 2^31-1 bytes is refused.
//
// Every event goes to the progress sink (the download queue) with the
// owner data (the request number) instead of a window message: 0 to 99
// percent (0 also at the start), 100 done, 1001 connected, 1002 connect
// failed, 1004 an unexpected packet, a socket error or a target that cannot
// be created, 1005 closed early, a relay failure or ended by the transfer
// manager, 1006 ended by the transfer manager before the relay answered (its
// time-outs), 1010 not on the relay.
//
// Threads: SetTransferInfo and SetProgressSink run on the creating thread
// before the socket is registered with the transfer manager; from then on
// only the transfer socket thread calls it (and reports through the sink
// there, holding none of the transfer manager's locks).

#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include "client/transfer/CMDAsyncSocket.h"

class CRcvGroupMessageMDAsyncSocket : public CMDAsyncSocketEx {
public:
    using ProgressSink = std::function<void(int code, std::intptr_t ownerData)>;

    CRcvGroupMessageMDAsyncSocket();
    // An unfinished download's file goes with it.
    ~CRcvGroupMessageMDAsyncSocket() override;

    // Stores what to ask for and decides the target path, creating the
    // folders. false (with a log line) when the key or the name is empty or
    // the path would leave the temporary folder.
    bool SetTransferInfo(const QString& groupMessageKey, const QString& fileName,
                         std::intptr_t ownerData, platform::WindowHandle ownerWnd);
    void SetProgressSink(ProgressSink sink);
    QString GetTargetPath() const { return m_strTargetPath; }

    QString GetSocketClassName() const override;
    void Finish(bool bSuccess, int nReason) override;
    void ProcessData(const QStringList& fields) override;
    // Ends the download: keeps the file on success, else deletes the file it
    // created and reports 1010 (not found), 1005 (peer failure) or 1004.
    virtual void FinishDownload(bool bSuccess, bool bPeerFailure, bool bNotFound);

protected:
    void OnConnect(int error) override;
    void OnRawData(QByteArray& buffer) override;
    void OnClose(int error) override;

private:
    void Report(int code) const;
    void StartData(const QString& sizeField);
    void DiscardCreatedFile();

    QString m_strGroupMessageKey;
    QString m_strFileName;
    int m_nLastPercent = -1;
    quint64 m_nTotalSize = 0;
    quint64 m_nReceived = 0;
    bool m_bFileOpen = false;
    QFile m_file;
    QString m_strTargetPath;
    bool m_bCreated = false;  // this download made the file at the target path
    bool m_bFinished = false;
    bool m_bEndedUnanswered = false;  // given up before the relay answered
    ProgressSink m_sink;
};
