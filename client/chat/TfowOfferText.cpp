#include "client/chat/TfowOfferText.h"

#include "client/transfer/ReceivedFileNames.h"

namespace chat {

namespace {

bool HasControlCharacter(const QString& text) {
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

}  // namespace

QString TfowControlPart(const QString& fileName, std::uint64_t size, int sequence) {
    // One pass: a name holding "%1" stays as it is.
    return QStringLiteral("%1:%2:%3")
        .arg(fileName, QString::number(size), QString::number(sequence));
}

QString TfowRequestPart(int number, const QString& fileName, std::uint64_t size, int sequence) {
    return QStringLiteral("%1::%2::%3::%4")
        .arg(QString::number(number), fileName, QString::number(size), QString::number(sequence));
}

bool IsOfferableName(const QString& fileName) {
    return !fileName.isEmpty() && !fileName.contains(u':') && !fileName.contains(u'|') &&
           !HasControlCharacter(fileName);
}

QString ReceivedTargetPath(const QString& folder, const QString& fileName) {
    if (!IsOfferableName(fileName) || fileName.contains(u'/') || fileName.contains(u'\\') ||
        fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return {};
    if (folder.isEmpty())
        return {};
    const QString path = (folder.endsWith(u'/') ? folder : folder + u'/') + fileName;
    return ReceivedFileNames::LiesDirectlyInside(folder, path) ? path : QString();
}

std::optional<std::uint64_t> TfowSizeLimit(const QString& maxFileSetting) {
    // The leading digits count, as the server's other numeric settings are
    // read.
    qsizetype digits = 0;
    const QString text = maxFileSetting.trimmed();
    while (digits < text.size() && text.at(digits).isDigit() && text.at(digits).unicode() < 128)
        ++digits;
    bool ok = false;
    const std::uint64_t megabytes = text.left(digits).toULongLong(&ok);
    constexpr std::uint64_t kMegabyte = 1048576;
    if (!ok || megabytes == 0 || megabytes > UINT64_MAX / kMegabyte)
        return std::nullopt;
    return megabytes * kMegabyte;
}

std::vector<TfowSummaryLine> TfowBatchSummary(
    int fileCount, const std::map<QString, QStringList>& failed,
    const std::function<QString(const QString&)>& peerName) {
    if (fileCount <= 0)
        return {};
    std::vector<TfowSummaryLine> lines;
    bool anyFailed = false;
    for (const auto& [peer, names] : failed)
        anyFailed = anyFailed || !names.isEmpty();
    if (!anyFailed)
        return {{QStringLiteral("파일 전송이 완료되었습니다."), false}};
    if (fileCount == 1 && failed.size() == 1)
        return {{kTfowGenericFailure, true}};
    for (const auto& [peer, names] : failed) {
        if (names.isEmpty())
            continue;
        lines.push_back({peerName(peer) + QStringLiteral(" 님에게 ") +
                             names.join(QStringLiteral(", ")) +
                             QStringLiteral(" 전송이 취소(중단)되었습니다."),
                         true});
    }
    return lines;
}

}  // namespace chat
