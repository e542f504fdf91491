#include "client/popups/NotifyEdDataFile.h"

#include <cerrno>

#include "client/transfer/archive/CMDFile.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"

namespace {

using platform::Cp949Codec;

constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';
constexpr char kFormFeed = '\f';

// The text's bytes with every terminator byte turned into a blank.
QByteArray Field(const QString& text, char terminator) {
    QByteArray bytes = Cp949Codec::encode(text);
    bytes.replace(terminator, ' ');
    return bytes;
}

// The reader takes one tab at the start of the alert's texts for the end of
// the field before them.
QByteArray FirstField(const QString& text) {
    QByteArray bytes = Field(text, kLineFeed);
    if (bytes.startsWith(kTab))
        bytes[0] = ' ';
    return bytes;
}

}  // namespace

QByteArray NotifyEdDataFile::BuildImage(const NotifyEdAlertFields& alert, const QString& ownId,
                                        const QString& ownName, const QDateTime& receivedAt) {
    QByteArray record = Cp949Codec::encode(ownId) + kLineFeed + Cp949Codec::encode(ownName) + kTab;
    record += Cp949Codec::encode(receivedAt.toString(QStringLiteral("yyyy년 MM월 dd일 HH:mm:ss")));
    record += kTab;
    record += QByteArray("0") + kTab + kTab;
    record += FirstField(alert.field1) + kLineFeed;
    for (const QString* line : {&alert.field2, &alert.senderId, &alert.senderName, &alert.sendTime})
        record += Field(*line, kLineFeed) + kLineFeed;
    for (const QString* text : {&alert.content, &alert.link, &alert.category})
        record += Field(*text, kFormFeed) + kFormFeed;
    return CMDFile::FormatMDHeader(record.size()) + record;
}

QString NotifyEdDataFile::Write(const QString& folder, quint64 seconds,
                                const std::function<int()>& nextSequence,
                                const QByteArray& image) {
    int lastSequence = -1;
    const auto countedSequence = [&] { return lastSequence = nextSequence(); };
    QString path;
    QString error;
    errno = 0;
    if (CMDFile::WriteNewMDItem(folder, CMDFile::kEDoc, seconds, countedSequence, image, true, path,
                                error)) {
        return path;
    }
    const int errorNumber = errno;
    if (path.isEmpty()) {
        path = CMDFile::MakeMDFileName(folder, seconds, lastSequence < 0 ? 0 : lastSequence,
                                       CMDFile::ExtensionOfKind(CMDFile::kEDoc), true);
    }
    CLogFile::Instance().Write(
        "[ ERROR ] CNotifyEdPopupWnd::GenerateMBNotifyEd() file creation failed. "
        "FileName(%s), ErrorNum(%d)",
        Cp949Codec::encode(path).constData(), errorNumber);
    return path;
}

QString NotifyEdDataFile::GenerateMBNotifyEd(const NotifyEdAlertFields& alert) {
    const QString ownId = CMyInfo_::GetUserId();
    const QDateTime now = platform::clock().now();
    CQuarrowMessengerApp& app = CQuarrowMessengerApp::Instance();
    const QString folder = app.GetMDFolder(CMDFile::FolderOfKind(CMDFile::kEDoc), ownId);
    return Write(folder, static_cast<quint64>(now.toSecsSinceEpoch()),
                 [&app] { return app.NextSequence(); },
                 BuildImage(alert, ownId, CMyInfo_::GetDisplayName(), now));
}
