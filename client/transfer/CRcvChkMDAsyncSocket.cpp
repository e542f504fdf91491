#include "client/transfer/CRcvChkMDAsyncSocket.h"

#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/TransferPackets.h"
#include "core/CServerInfo_.h"
#include "core/TextCipher.h"

void CRcvChkMDAsyncSocket::SetTransferInfo(const QString& addresseeId, const QString& receiptText) {
    QString cipher;
    SeedEncryptString(receiptText, cipher);
    m_baReceipt = cipher.toLatin1();
    m_nRemaining = static_cast<int>(m_baReceipt.size());
    m_strAddresseeId = addresseeId;
    SetRelayMode(true, false);
    m_bAnswered = false;
}

void CRcvChkMDAsyncSocket::OnConnect(int error) {
    CUpDownManager& manager = CUpDownManager::Instance();
    if (error != 0) {
        CloseFailedConnect(transfer::kIdle);
        manager.DeleteP2PClient(m_nId);
        return;
    }
    manager.SetP2PClientConnectState(m_nId, transfer::kConnectedState);
    const QByteArray opener = TransferPackets::StoreReadReceipt(
        static_cast<quint16>(CServerInfo_::GetRelayPort()), m_strAddresseeId, m_nRemaining);
    Send(opener.constData(), static_cast<int>(opener.size()));
}

void CRcvChkMDAsyncSocket::ProcessData(const QStringList& fields) {
    if (fields.front() == u"ready") {
        m_bSendEnabled = true;
        AsyncSelect(FD_WRITE | FD_CLOSE);
        return;
    }
    LogUnknownPacket(fields);
    Finish(false, 0);
}

void CRcvChkMDAsyncSocket::OnSend(int error) {
    (void)error;
    if (!MaySend())
        return;
    const int sent = CAsyncSocketEx::Send(m_baReceipt.constData(), m_nRemaining);
    if (sent < 0) {
        if (GetLastError() == WSAEWOULDBLOCK)
            AsyncSelect(FD_WRITE | FD_CLOSE);
        else
            Finish(false, 1);
        return;
    }
    if (sent == m_nRemaining) {
        m_nRemaining = 0;
        m_baReceipt.clear();
        Finish(true, 0);
        return;
    }
    m_baReceipt.remove(0, sent);
    m_nRemaining -= sent;
    AsyncSelect(FD_WRITE | FD_CLOSE);
}

void CRcvChkMDAsyncSocket::OnClose(int error) {
    (void)error;
    Finish(m_nRemaining == 0, 0);
}

void CRcvChkMDAsyncSocket::Finish(bool bSuccess, int nReason) {
    (void)nReason;
    RecordEnd(bSuccess);
    ShutDown(1);
    Close();
    CUpDownManager::Instance().DeleteP2PClient(m_nId);
}
