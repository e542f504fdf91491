#include "client/messages/OutgoingNoteData.h"

#include "client/transfer/archive/CMDFile.h"
#include "platform/Cp949Codec.h"

namespace {

using platform::Cp949Codec;

constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';
constexpr char kVerticalTab = '\v';
constexpr char kFormFeed = '\f';

QString DateTimeText(const QDateTime& at, bool withSeconds) {
    const QDate day = at.date();
    const QTime time = at.time();
    return QString::asprintf("%04d", day.year()) + QString::fromUtf8("년 ") +
           QString::asprintf("%02d", day.month()) + QString::fromUtf8("월 ") +
           QString::asprintf("%02d", day.day()) + QString::fromUtf8("일 ") +
           QString::asprintf("%02d:%02d:%02d", time.hour(), time.minute(),
                             withSeconds ? time.second() : 0);
}

QByteArray Escaped(const QString& text) {
    return Cp949Codec::encode(CMDFile::EscapeMDText(text));
}

// [mark] title "{{{TACSS}}}" text: the same in both strings.
QByteArray TitleAndText(const OutgoingNote& note) {
    QByteArray bytes;
    if (note.askReceipt)
        bytes += CMDFile::kReadConfirmMark;
    bytes += Escaped(note.title);
    bytes += CMDFile::kTitleSeparator;
    bytes += Escaped(note.plainText);
    return bytes;
}

// field "\n" size per file, "\v" between them.
QByteArray FileListText(const QList<NoteAttachment>& attachments, QString NoteAttachment::*field) {
    QByteArray bytes;
    for (qsizetype at = 0; at < attachments.size(); ++at) {
        if (at > 0)
            bytes += kVerticalTab;
        bytes += Cp949Codec::encode(attachments[at].*field) + kLineFeed +
                 QByteArray::number(attachments[at].size);
    }
    return bytes;
}

QByteArray Framed(const QByteArray& record, const QByteArray& richText) {
    return CMDFile::FormatMDHeader(record.size()) + record + richText;
}

}  // namespace

QString OutgoingNoteData::SendTimeText(const QDateTime& now, bool reserved,
                                       const QDateTime& reservedTime) {
    QString text = DateTimeText(now, true);
    if (reserved)
        text += QStringLiteral("||") + DateTimeText(reservedTime, false);
    return text;
}

QByteArray OutgoingNoteData::AttachmentListText(const QList<NoteAttachment>& attachments) {
    return FileListText(attachments, &NoteAttachment::name);
}

QByteArray OutgoingNoteData::RecipientListText(const QList<QPair<QString, QString>>& recipients) {
    QByteArray bytes;
    for (qsizetype at = 0; at < recipients.size(); ++at) {
        if (at > 0)
            bytes += kVerticalTab;
        bytes += Cp949Codec::encode(recipients[at].first) + kLineFeed +
                 Cp949Codec::encode(recipients[at].second);
    }
    return bytes;
}

QByteArray OutgoingNoteData::PathListText(const QList<NoteAttachment>& attachments) {
    return FileListText(attachments, &NoteAttachment::path);
}

QByteArray OutgoingNoteData::BuildNoteData(const OutgoingNote& note, const QString& ownId,
                                           const QString& ownName, const QString& sendTime) {
    QByteArray record = Cp949Codec::encode(ownId) + kLineFeed + Cp949Codec::encode(ownName) + kTab;
    record += Cp949Codec::encode(sendTime) + kTab;
    record += QByteArray::number(note.richText.size()) + kTab;
    record += TitleAndText(note) + kTab;
    record += AttachmentListText(note.attachments) + kFormFeed;
    return Framed(record, note.richText);
}

QByteArray OutgoingNoteData::BuildMailboxCopy(const OutgoingNote& note,
                                              const QList<QPair<QString, QString>>& recipients,
                                              const QString& sendTime) {
    QByteArray record = RecipientListText(recipients) + kTab;
    record += Cp949Codec::encode(sendTime) + kTab;
    record += QByteArray::number(note.richText.size()) + kTab;
    record += TitleAndText(note) + kTab;
    record += AttachmentListText(note.attachments) + kTab;
    record += PathListText(note.attachments) + kFormFeed;
    return Framed(record, note.richText);
}
