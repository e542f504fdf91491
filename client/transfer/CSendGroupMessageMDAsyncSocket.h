#pragma once
// Uploads one attachment of a group message that the user sends to the
// relay server ("PUTA" with the message key and the file name, no size).
// After the relay's "ready" the file goes out raw in pieces of up to 1024
// bytes, the next piece after each "ok"; "finish\f" follows the last piece
// and the relay's close ends the transfer. The owner window gets
// UM_TRANSFER_EVENT with the owner data: 0 to 99, 100, 1001, 1002, 1004,
// 1005, 1007, 1008.
//
// An attachment above 2^31-1 bytes is refused: the relay counts the bytes
// of a download as a signed 32-bit number and could never hand it out.
//
// Threads: SetTransferInfo runs on the owner's thread before the socket is
// registered with the transfer manager; from then on only the transfer
// socket thread calls it.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include "client/transfer/CMDAsyncSocket.h"

class CSendGroupMessageMDAsyncSocket : public CMDAsyncSocket {
public:
    CSendGroupMessageMDAsyncSocket();
    ~CSendGroupMessageMDAsyncSocket() override;

    // Stores what to send and takes the file's length. false (with a log
    // line) when the file cannot be opened or is too large.
    bool SetTransferInfo(const QString& groupMessageKey, const QString& fileName,
                         const QString& filePath, std::intptr_t ownerData,
                         platform::WindowHandle ownerWnd);

    QString GetSocketClassName() const override;
    void Finish(bool bSuccess, int nReason) override;
    void ProcessData(const QStringList& fields) override;

protected:
    void OnConnect(int error) override;
    void OnSend(int error) override;
    void OnClose(int error) override;

private:
    // Sends the pending piece; false after Finish.
    bool SendPending();
    // Reads the next piece into the buffer; false after Finish.
    bool ReadNextPiece();
    void FailLocally(int code);
    bool SendText(const QByteArray& text);
    void PostProgress();

    QFile m_file;
    bool m_bFileOpen = false;
    bool m_bFileWasOpened = false;
    QString m_strFileName;
    QString m_strFilePath;
    QString m_strGroupMessageKey;
    int m_nLastPercent = -1;
    qint64 m_nPending = 0;
    qint64 m_nSent = 0;
    qint64 m_nTotalSize = 0;
    qint64 m_nRead = 0;
    QByteArray m_baSendBuffer;
    int m_nSendPasses = 0;
    bool m_bFinished = false;
};
