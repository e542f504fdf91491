#pragma once
// Leaves a read receipt on the relay server for a sender who is not online:
// "RCVCHK" with the addressee and the length of the enciphered receipt,
// then, after the relay's "ready", the receipt text itself with no end mark;
// the socket ends the connection once it is out. It reports to no window
// and asks the manager to delete it when it ends.
// Threads: as CMDAsyncSocket.

#include <QByteArray>
#include <QString>

#include "client/transfer/CMDAsyncSocket.h"

class CRcvChkMDAsyncSocket : public CMDAsyncSocket {
public:
    // Enciphers `receiptText` (the messenger server's read-receipt packet)
    // with the text cipher; relay flag 1, switched 0.
    void SetTransferInfo(const QString& addresseeId, const QString& receiptText);

    QString GetSocketClassName() const override { return QStringLiteral("CRcvChkMDAsyncSocket"); }
    void Finish(bool bSuccess, int nReason) override;
    void ProcessData(const QStringList& fields) override;

    int GetRemaining() const { return m_nRemaining; }

protected:
    void OnConnect(int error) override;
    // One plain send per write notification, not the waiting Send.
    void OnSend(int error) override;
    void OnClose(int error) override;

private:
    QString m_strAddresseeId;
    QByteArray m_baReceipt;
    int m_nRemaining = 0;
};
