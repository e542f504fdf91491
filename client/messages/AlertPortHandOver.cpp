#include "client/messages/AlertPortHandOver.h"

#include "core/CIOTimeOutSocket.h"
#include "core/CLogFile.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"

namespace {

void LogFailure(const char* what, int port, qsizetype length) {
    CLogFile::Instance().WriteText(QStringLiteral("[ ERROR ] ALERT %1(Port : %2, Data : %3 bytes)")
                                       .arg(QString::fromUtf8(what))
                                       .arg(port)
                                       .arg(length));
}

}  // namespace

AlertPortResult HandAlertDataToLocalPort(int port, const QString& data) {
    const QByteArray bytes = platform::Cp949Codec::encode(data);
    CIOTimeOutSocket socket;
    if (!socket.Create(0, SOCK_STREAM, 0)) {
        LogFailure("알림 서버 연결 소켓 생성 실패", port, bytes.size());
        return AlertPortResult::kNoSocket;
    }
    socket.SetDeadline(kAlertPortConnectDeadlineMs);
    AlertPortResult result = AlertPortResult::kSent;
    if (!socket.Connect(QStringLiteral("127.0.0.1"), port)) {
        LogFailure("알림 서버 연결 실패", port, bytes.size());
        result = AlertPortResult::kNotConnected;
    } else {
        socket.ClearDeadline();
        if (socket.Send(bytes.constData(), static_cast<int>(bytes.size())) != bytes.size()) {
            LogFailure("알림 서버 전송 실패", port, bytes.size());
            result = AlertPortResult::kNotSent;
        }
    }
    socket.ShutDown(SHUT_WR);
    platform::clock().sleepFor(kAlertPortLingerMs);
    socket.Close();
    return result;
}
