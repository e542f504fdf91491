#pragma once
// Deletes archived items older than the age chosen in the settings
// ("DELETE_MD_METHOD"), kind by kind, when a check was requested: after the
// login, when the options change the retention or the archive folder, and
// at the day change.
//
// Threads: Run and ExpireKind run on the daemon thread. The request flag is
// atomic and set from the user-interface thread and the daemon thread; a
// request that arrives during a run is cleared by that run's end. The item
// reader is installed before the daemon starts (tests install their own).

#include <atomic>
#include <functional>
#include <optional>

#include <QDate>
#include <QString>
#include <QtGlobal>

class CMDFileDateExpireChecker {
public:
    // The time text of the item at a path ("%04d년 %02d월 %02d일 ..."), or
    // nullopt when the item does not load.
    using ItemTimeReader = std::function<std::optional<QString>(const QString& path)>;

    static CMDFileDateExpireChecker& Instance();
    virtual ~CMDFileDateExpireChecker() = default;
    CMDFileDateExpireChecker(const CMDFileDateExpireChecker&) = delete;
    CMDFileDateExpireChecker& operator=(const CMDFileDateExpireChecker&) = delete;

    bool IsCheckRequested() const;
    void SetCheckRequested(bool requested);

    // Reads the retention value and expires the kinds. 0 clears the request;
    // 1 to 10 expire every kind but sent SMS, then clear it; other values
    // leave it set.
    void Run();
    // Deletes the kind's items whose age in whole hours exceeds hours. An
    // item whose date cannot be a day (year before 1900, month or day out of
    // range, a day the clock cannot count from 1970 to 3000) is kept and
    // logged, and the others are checked on.
    void ExpireKind(qint64 hours, int kind);

    // The age limit in hours of a retention value, nullopt for 0 (no
    // deletion) and for values outside the table.
    static std::optional<qint64> RetentionHours(int method);
    // The item's day at 00:00 local time in seconds since 1970, from its time
    // text. nullopt when a date marker is missing (the item stays); sets
    // impossible when the markers are there but the date is no day.
    static std::optional<qint64> ItemDaySeconds(const QString& timeText, bool& impossible);

    // nullptr restores the default reader.
    void SetItemTimeReader(ItemTimeReader reader);

private:
    // The last day converted to local midnight and its seconds (nullopt: no
    // countable day). Items come newest first, so most share the day before
    // them, and the time zone lookup of the conversion is the costly part.
    struct MidnightCache {
        QDate date;
        std::optional<qint64> seconds;
    };

    CMDFileDateExpireChecker();

    static std::optional<qint64> ItemDaySeconds(const QString& timeText, bool& impossible,
                                                MidnightCache& cache);
    static std::optional<qint64> LocalMidnightSeconds(const QDate& date);

    static std::optional<QString> ReadItemTimeText(const QString& path);

    std::atomic<bool> m_bCheckRequested{false};
    ItemTimeReader itemTimeReader_;
};
