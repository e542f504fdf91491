#pragma once
// Uploads the user's own picture to the relay server: "putP" or "putp" with
// the own id and the size, then, after the relay's "ready", the file's plain
// bytes in pieces of up to 1024, one piece per "ok", and "finish" after the
// last piece; the relay closes. Reports to its owner with UM_TRANSFER_EVENT,
// owner data 0.
// Threads: as CMDAsyncSocket; SetTransferInfo on the owner's thread before
// registration, all else (the file too) on the socket thread.

#include <memory>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "client/transfer/CMDAsyncSocket.h"

class CUserPictureMDAsyncSocket : public CMDAsyncSocket {
public:
    // The relay reads the size as an unsigned 32-bit number.
    static constexpr quint64 kMaxPictureSize = 0xFFFFFFFFull;

    // With `hasPicture` the file's length becomes the size, and false comes
    // back when the file cannot be opened (or is 4 GiB or more, with a log
    // line); without it the size is 0 and no bytes follow.
    [[nodiscard]] bool SetTransferInfo(const QString& picturePath, bool hasPicture, bool usePutP,
                                       platform::WindowHandle owner);

    QString GetSocketClassName() const override {
        return QStringLiteral("CUserPictureMDAsyncSocket");
    }
    void Finish(bool bSuccess, int nReason) override;
    void ProcessData(const QStringList& fields) override;

    quint64 GetTotalSize() const { return m_nTotalSize; }

protected:
    void OnConnect(int error) override;
    void OnSend(int error) override;
    void OnClose(int error) override;

private:
    // Reads the next piece into the send buffer; false after a failed read
    // (already reported and finished).
    bool ReadPiece(bool firstRead);
    void ReportProgress();
    void FailFileOpen();

    std::unique_ptr<QFile> m_file;
    bool m_bFileOpened = false;  // opened once; closed after its last piece
    QString m_strPicturePath;
    bool m_bHasPicture = false;
    bool m_bUsePutP = false;
    int m_nLastPercent = -1;
    quint64 m_nSent = 0;
    quint64 m_nTotalSize = 0;
    QByteArray m_baSendBuffer;  // the piece that goes out on the next "ok"
    bool m_bFinishSent = false;
};
