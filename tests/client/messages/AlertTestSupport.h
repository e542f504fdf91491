#pragma once
// The bed of the alert window tests: alert data files put together from the
// file grammar and written as new archive items (under the plain or the
// read-marked name), a recording browser host, a loopback listener that
// keeps what a peer sends until it half-closes, and the log read back.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include "client/messages/AlertLinkHost.h"
#include "client/transfer/archive/CMDFile.h"
#include "core/CLogFile.h"
#include "platform/Cp949Codec.h"
#include "tests/client/transfer/archive/NoteTestFiles.h"

namespace alerttest {

inline QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

inline const char* const kReceived = "2026년 03월 05일 09:07:02";

struct Alert {
    QString field1 = u("결재 요청");
    QString field2 = u("기안 문서");
    QString senderId = QStringLiteral("approval");
    QString senderName = u("결재 시스템");
    QString sendTime = QStringLiteral("1767225600");
    QString content = u("휴가 신청이 승인되었습니다.\r\n확인해 주세요.");
    QString link = QStringLiteral("http://ep.example/doc/7");
    QString category = u("전자결재");
};

// The record as the alert writer lays it out: the peer (own id and name),
// the receive time, "0", an empty field, then the alert's texts.
inline QByteArray AlertRecord(const Alert& alert) {
    const QString text = QStringLiteral("kimmj\n") + u("김민준") + u'\t' + u(kReceived) +
                         QStringLiteral("\t0\t\t") + alert.field1 + u'\n' + alert.field2 + u'\n' +
                         alert.senderId + u'\n' + alert.senderName + u'\n' + alert.sendTime +
                         u'\n' + alert.content + u'\f' + alert.link + u'\f' + alert.category +
                         u'\f';
    return platform::Cp949Codec::encode(text);
}

inline QString WriteAlert(const QString& folder, const Alert& alert, quint64 seconds,
                          bool readMarked = true) {
    const QByteArray record = AlertRecord(alert);
    QString path;
    QString error;
    int sequence = 0;
    EXPECT_TRUE(CMDFile::WriteNewMDItem(folder, CMDFile::kEDoc, seconds,
                                        [&] { return sequence++; },
                                        CMDFile::BuildMDImage(record, QByteArray()), readMarked,
                                        path, error))
        << error.toStdString();
    return path;
}

class RecordingBrowsers final : public AlertLinkHost {
public:
    void OpenWebPage(const QString& url, int width, int height, bool refresh,
                     bool visible) override {
        opened << QStringLiteral("web %1 %2x%3 %4 %5")
                      .arg(url)
                      .arg(width)
                      .arg(height)
                      .arg(Word(refresh), Word(visible));
    }
    void OpenHomePageCommand(const QString& url, const QString& postData, int width, int height,
                             bool refresh) override {
        opened << QStringLiteral("home %1 [%2] %3x%4 %5")
                      .arg(url, postData)
                      .arg(width)
                      .arg(height)
                      .arg(Word(refresh));
    }
    QStringList opened;

private:
    static QString Word(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
};

// Listens on 127.0.0.1 and keeps the bytes of the first peer until it ends
// its connection.
class LoopbackListener {
public:
    LoopbackListener() { EXPECT_TRUE(server_.listen(QHostAddress::LocalHost)); }
    int Port() const { return server_.serverPort(); }
    // True once a peer came and its connection ended; `received` holds all
    // it sent.
    bool WaitForPeerEnd(int timeoutMs = 5000) {
        const bool ended = QTest::qWaitFor(
            [&] {
                if (peer_ == nullptr && server_.hasPendingConnections())
                    peer_ = server_.nextPendingConnection();
                if (peer_ == nullptr)
                    return false;
                received += peer_->readAll();
                return peer_->state() == QAbstractSocket::UnconnectedState;
            },
            timeoutMs);
        if (peer_ != nullptr)
            received += peer_->readAll();
        return ended;
    }
    // Whether any peer connected within the time.
    bool PeerCame(int timeoutMs) {
        return QTest::qWaitFor([&] { return server_.hasPendingConnections() || peer_ != nullptr; },
                               timeoutMs);
    }
    QByteArray received;

private:
    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;
};

inline QString ReadLog(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? platform::Cp949Codec::decode(file.readAll())
                                          : QString();
}

}  // namespace alerttest
