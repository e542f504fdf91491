#include "client/transfer/archive/CMDFileDateExpireChecker.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "client/transfer/archive/IMD.h"
#include "client/transfer/archive/ListMDFiles.h"
#include "client/transfer/archive/_tagMessengerData.h"
#include "core/CLogFile.h"
#include "core/ClientSettings.h"
#include "core/LeadingDecimal.h"
#include "core/SettingsKeys.h"
#include "platform/Clock.h"

namespace {

constexpr char kDeleteMdMethod[] = "DELETE_MD_METHOD";

// Sent SMS are never expired.
constexpr int kExpiredKinds[] = {
    CMDFile::kReceiveMessage,
    CMDFile::kSendMessage,
    CMDFile::kReceiveFile,
    CMDFile::kSendFile,
    CMDFile::kWhisperBackup,
    CMDFile::kChatBackup,
    CMDFile::kReceiveGroupMessage,
    CMDFile::kSendGroupMessage,
    CMDFile::kEDoc,
};

constexpr qint64 kRetentionHours[] = {24, 72, 120, 168, 336, 744, 1488, 2976, 4464, 8928};

// The days a Windows client of the suite can count: items outside them stop
// its expiry, so here they are kept on both systems alike.
constexpr int kLastCountableYear = 3000;

}  // namespace

CMDFileDateExpireChecker& CMDFileDateExpireChecker::Instance() {
    static CMDFileDateExpireChecker instance;
    return instance;
}

CMDFileDateExpireChecker::CMDFileDateExpireChecker() : itemTimeReader_(&ReadItemTimeText) {}

bool CMDFileDateExpireChecker::IsCheckRequested() const {
    return m_bCheckRequested.load();
}

void CMDFileDateExpireChecker::SetCheckRequested(bool requested) {
    m_bCheckRequested.store(requested);
}

void CMDFileDateExpireChecker::SetItemTimeReader(ItemTimeReader reader) {
    itemTimeReader_ = reader ? std::move(reader) : ItemTimeReader(&ReadItemTimeText);
}

std::optional<qint64> CMDFileDateExpireChecker::RetentionHours(int method) {
    if (method < 1 || method > static_cast<int>(std::size(kRetentionHours)))
        return std::nullopt;
    return kRetentionHours[method - 1];
}

void CMDFileDateExpireChecker::Run() {
    const int method = ClientSettingsReader().GetInt(
        QString::fromLatin1(settings::kMessengerAppInfo), QString::fromLatin1(kDeleteMdMethod), 0);
    if (method == 0) {
        SetCheckRequested(false);
        return;
    }
    const std::optional<qint64> hours = RetentionHours(method);
    if (!hours)
        return;
    for (const int kind : kExpiredKinds)
        ExpireKind(*hours, kind);
    SetCheckRequested(false);
}

std::optional<qint64> CMDFileDateExpireChecker::ItemDaySeconds(const QString& timeText,
                                                               bool& impossible) {
    MidnightCache cache;
    return ItemDaySeconds(timeText, impossible, cache);
}

std::optional<qint64> CMDFileDateExpireChecker::ItemDaySeconds(const QString& timeText,
                                                               bool& impossible,
                                                               MidnightCache& cache) {
    impossible = false;
    const qsizetype yearMark = timeText.indexOf(u'년');
    if (yearMark < 0)
        return std::nullopt;
    const qsizetype monthMark = timeText.indexOf(u'월', yearMark);
    if (monthMark < 0)
        return std::nullopt;
    const qsizetype dayMark = timeText.indexOf(u'일', monthMark);
    if (dayMark < 0)
        return std::nullopt;

    const auto twoBefore = [&timeText](qsizetype mark) {
        const qsizetype from = std::max<qsizetype>(0, mark - 2);
        return QStringView(timeText).mid(from, mark - from);
    };
    const int year = leadingDecimal(QStringView(timeText).left(yearMark));
    const int month = leadingDecimal(twoBefore(monthMark));
    const int day = leadingDecimal(twoBefore(dayMark));
    impossible = true;
    if (year < 1900 || year > kLastCountableYear || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    // A day past the month's end counts on into the next month.
    const QDate date = QDate(year, month, 1).addDays(day - 1);
    if (cache.date != date) {
        cache.date = date;
        cache.seconds = LocalMidnightSeconds(date);
    }
    if (!cache.seconds)
        return std::nullopt;
    impossible = false;
    return cache.seconds;
}

std::optional<qint64> CMDFileDateExpireChecker::LocalMidnightSeconds(const QDate& date) {
    const QDateTime midnight(date, QTime(0, 0), Qt::LocalTime);
    if (!midnight.isValid() || midnight.date().year() > kLastCountableYear)
        return std::nullopt;
    const qint64 seconds = midnight.toSecsSinceEpoch();
    if (seconds < 0)
        return std::nullopt;
    return seconds;
}

void CMDFileDateExpireChecker::ExpireKind(qint64 hours, int kind) {
    const qint64 now = platform::clock().secondsSinceEpoch();
    MidnightCache midnights;
    // The times are read as the folder lists the items; they are judged,
    // and the old ones deleted, newest first.
    VisitMDFiles(kind, itemTimeReader_, [&](const QString& path,
                                            const std::optional<QString>& timeText) {
        if (!timeText)
            return;
        bool impossible = false;
        const std::optional<qint64> day = ItemDaySeconds(*timeText, impossible, midnights);
        if (impossible) {
            CLogFile::Instance().WriteText(
                QStringLiteral("CMDFileDateExpireChecker::ExpireKind() - no such day, kept: ") +
                QFileInfo(path).fileName());
            return;
        }
        if (day && (now - *day) / 3600 > hours)
            QFile::remove(path);
    });
}

std::optional<QString> CMDFileDateExpireChecker::ReadItemTimeText(const QString& path) {
    const std::unique_ptr<IMD> item(CreateMDFromFile(path, nullptr));
    if (!item || !item->IsLoaded())
        return std::nullopt;
    return item->GetTimeText();
}
