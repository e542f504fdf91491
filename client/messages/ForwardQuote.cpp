#include "client/messages/ForwardQuote.h"

#include <QList>
#include <QPair>
#include <QTextCursor>
#include <QTextEdit>

#include "client/transfer/archive/IMD.h"
#include "core/CMyInfo_.h"

namespace {

const char* const kUnknownSender = "알수없음";
const char* const kHeaderText =
    "-------- 원본 메시지 --------\n보낸사람 : %1\n받는사람 : %2\n보낸시간 : %3\n\n";
const char* const kHeaderFace = "굴림";
constexpr int kHeaderPoints = 9;

QTextCharFormat HeaderFormat() {
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    format.setFontPointSize(kHeaderPoints);
    format.setForeground(Qt::black);
    format.setFontFamilies({QString::fromUtf8(kHeaderFace)});
    return format;
}

}  // namespace

QString ForwardQuote::SenderName(const IMD& item) {
    QList<QPair<QString, QString>> peers;
    item.GetPeers(peers);
    return peers.isEmpty() ? QString::fromUtf8(kUnknownSender) : peers.front().second;
}

void ForwardQuote::Insert(QTextEdit& text, const QString& sender, const QString& sentTime) {
    QTextCursor cursor(text.document());
    cursor.movePosition(QTextCursor::Start);
    const QTextCharFormat kept = cursor.charFormat();
    cursor.insertText(
        QString::fromUtf8(kHeaderText).arg(sender, CMyInfo_::GetDisplayName(), sentTime),
        HeaderFormat());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(QStringLiteral("\n\n"), kept);
    cursor.movePosition(QTextCursor::Start);
    text.setTextCursor(cursor);
}
