#include "client/messages/OutgoingFileData.h"

#include "client/messages/OutgoingNoteData.h"
#include "client/transfer/archive/CMDFile.h"
#include "platform/Cp949Codec.h"

namespace {

using platform::Cp949Codec;

constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';
constexpr char kFormFeed = '\f';

// time "\t0\t" [mark] text "\t" files: the same in both strings.
QByteArray TimeTextAndFiles(const OutgoingNote& item, const QString& sendTime) {
    QByteArray bytes = Cp949Codec::encode(sendTime) + "\t0\t";
    if (item.askReceipt)
        bytes += CMDFile::kReadConfirmMark;
    bytes += Cp949Codec::encode(CMDFile::EscapeMDText(item.plainText)) + kTab;
    bytes += OutgoingNoteData::AttachmentListText(item.attachments);
    return bytes;
}

}  // namespace

QByteArray OutgoingFileData::BuildFileData(const OutgoingNote& item, const QString& ownId,
                                           const QString& ownName, const QString& sendTime) {
    const QByteArray record = Cp949Codec::encode(ownId) + kLineFeed + Cp949Codec::encode(ownName) +
                              kTab + TimeTextAndFiles(item, sendTime);
    return CMDFile::FormatMDHeader(record.size()) + record;
}

QByteArray OutgoingFileData::BuildSentCopy(const OutgoingNote& item,
                                           const QList<QPair<QString, QString>>& recipients,
                                           const QString& sendTime) {
    const QByteArray record = OutgoingNoteData::RecipientListText(recipients) + kTab +
                              TimeTextAndFiles(item, sendTime) + kFormFeed;
    return CMDFile::FormatMDHeader(record.size()) + record +
           OutgoingNoteData::PathListText(item.attachments);
}
