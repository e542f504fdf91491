#include "client/chat/ChatBackupRecord.h"

#include <cerrno>

#include <QSaveFile>
#include <QTextDocument>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/_tagMessengerData.h"

namespace {

// Line breaks that follow the opening notice: the separator of the next
// entry, "\r\n\r\n".
constexpr int kBreaksAfterStartNotice = 4;
constexpr char kFormFeed = '\f';

bool isLineBreak(QChar ch) {
    return ch == u'\r' || ch == u'\n';
}

}  // namespace

QByteArray ChatBackupRecord::RecordText() const {
    _tagMessengerData record;
    record.m_nKind = CMDFile::kWhisperBackup;
    record.m_lstPeer = participants;
    record.m_strTime = FormatTime(savedAt);
    record.m_strField3 = QString::fromLatin1(kNoRtfLength);
    record.m_strBody = BodyOf(plainText);
    // The body runs to the end of the text. An empty one is ended by a form
    // feed: a record that ends right after the RTF length field does not
    // read back, and an empty conversation must still print.
    QByteArray text = CMDFile::BuildMDRecord(record, std::nullopt);
    if (record.m_strBody.isEmpty())
        text += kFormFeed;
    return text;
}

QByteArray ChatBackupRecord::FileBytes() const {
    return CMDFile::BuildMDImage(RecordText(), rtf);
}

bool ChatBackupRecord::WriteFile(const QString& path, int& errorNumber) const {
    errorNumber = 0;
    // The previous backup is replaced only once the new one is complete.
    QSaveFile file(path);
    errno = 0;
    // Unbuffered: a write that fails must fail here, where it is seen, not
    // in the flush of commit(), which would put the cut file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        errorNumber = errno;
        return false;
    }
    const QByteArray bytes = FileBytes();
    errno = 0;
    if (file.write(bytes) != bytes.size() || file.error() != QFileDevice::NoError ||
        !file.commit()) {
        errorNumber = errno;
        file.cancelWriting();
        return false;
    }
    return true;
}

QString ChatBackupRecord::FormatTime(const QDateTime& time) {
    const QDate date = time.date();
    const QTime clock = time.time();
    return QString::asprintf("%04d년 %02d월 %02d일 %02d:%02d:%02d", date.year(), date.month(),
                             date.day(), clock.hour(), clock.minute(), clock.second());
}

QString ChatBackupRecord::BodyOf(const QString& plainText) {
    const QString notice = QString::fromUtf8(kStartNotice);
    if (!plainText.startsWith(notice))
        return plainText;
    // Only line breaks are dropped after the notice, so a text that goes on
    // without them loses nothing of what follows.
    qsizetype from = notice.size();
    for (int i = 0;
         i < kBreaksAfterStartNotice && from < plainText.size() && isLineBreak(plainText[from]);
         ++i)
        ++from;
    return plainText.mid(from);
}

QString ChatBackupRecord::PlainTextOf(const QTextDocument& document) {
    QString text = document.toPlainText();
    text.replace(QChar::ObjectReplacementCharacter, u' ');
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}
