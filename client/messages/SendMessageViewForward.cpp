// A received note as the start of a new one: its title with "[전달]", a
// bold header naming sender, recipient and time, and its text below, with
// room above the header for the user's own words.

#include <memory>

#include <QTextCursor>

#include "client/messages/CFormatTbEditView.h"
#include "client/messages/CSendMessageView.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "client/transfer/archive/IMD.h"
#include "controls/CRichEditCtrlEx.h"
#include "core/CMyInfo_.h"
#include "platform/Cp949Codec.h"

namespace {

const char* const kForwardTitle = "[전달]%1";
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

void CSendMessageView::LoadForwardMessage(const QString& path) {
    const QString existing = CMDFile::FileExists(path) ? path : CMDFile::AddMDReadMark(path);
    CRichEditCtrlEx& text = m_editor->TextControl();
    const std::unique_ptr<IMD> item(CreateMDFromFile(existing, &text));
    if (!item || !item->IsLoaded() || item->GetKind() != CMDFile::kReceiveMessage)
        return;
    const QString title = item->GetTitle();
    if (!title.isEmpty()) {
        // The title keeps to its limit however long the received one was.
        m_title.setText(platform::Cp949Codec::leftBytes(QString::fromUtf8(kForwardTitle).arg(title),
                                                        kTitleMaxBytes));
    }
    QList<QPair<QString, QString>> peers;
    item->GetPeers(peers);
    const QString sender =
        peers.isEmpty() ? QString::fromUtf8(kUnknownSender) : peers.front().second;
    const QString sentTime = item->GetTimeText();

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
