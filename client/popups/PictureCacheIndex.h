#pragma once
// The names of the picture cache folder grouped by file key, so that finding
// a user's cached picture costs a look at the folder's modification time
// instead of a walk over every user's pictures. The folder is listed again
// whenever its modification time differs from the one of the last listing,
// and on every look while that time lies less than kSettleTime before the
// listing (a change in the same tick of the file system's clock would leave
// the time as it was, so such a listing is not trusted).
//
// Only names that can be offered from the cache are kept: plain files whose
// lower-cased name ends in one of the cached extensions.
//
// Threads: any; one lock of its own, a leaf.

#include <chrono>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include <QString>
#include <QStringList>

class PictureCacheIndex {
public:
    // Longer than the coarsest modification-time step of the file systems
    // a data folder may lie on (two seconds).
    static constexpr std::chrono::milliseconds kSettleTime{2500};

    // The names in `folder` (ending with "/") that begin with `fileKey` and
    // "_" and have a "." after that, in name order.
    QStringList NamesOf(const QString& folder, const QString& fileKey);

private:
    void Relist(const QString& folder, std::filesystem::file_time_type modified);
    void AddName(const QString& name);

    std::mutex m_lock;
    QString m_folder;
    bool m_listed = false;
    // The folder's modification time at the listing, and whether the
    // listing came late enough after it to be trusted.
    std::filesystem::file_time_type m_modified{};
    bool m_settled = false;
    // Every name under each of its prefixes that ends before a "_".
    std::unordered_map<QString, QStringList> m_byPrefix;
};
