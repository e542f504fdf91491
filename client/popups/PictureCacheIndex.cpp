#include "client/popups/PictureCacheIndex.h"

#include <system_error>

#include <QDir>

#include "client/popups/CUserPictureAgent.h"

namespace {

bool hasCachedExtension(const QString& name) {
    const QString lower = name.toLower();
    for (const char* extension : CUserPictureAgent::kCachedExtensions) {
        if (lower.endsWith(QLatin1String(extension)))
            return true;
    }
    return false;
}

std::filesystem::path nativePath(const QString& folder) {
    return std::filesystem::path(folder.toStdU16String());
}

}  // namespace

QStringList PictureCacheIndex::NamesOf(const QString& folder, const QString& fileKey) {
    std::error_code error;
    const std::filesystem::file_time_type modified =
        std::filesystem::last_write_time(nativePath(folder), error);
    if (error)
        return {};
    std::lock_guard<std::mutex> locker(m_lock);
    if (!m_listed || !m_settled || folder != m_folder || modified != m_modified)
        Relist(folder, modified);
    const auto found = m_byPrefix.find(fileKey);
    if (found == m_byPrefix.end())
        return {};
    return found->second;
}

void PictureCacheIndex::Relist(const QString& folder,
                               std::filesystem::file_time_type modified) {
    m_byPrefix.clear();
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (hasCachedExtension(name))
            AddName(name);
    }
    m_folder = folder;
    m_modified = modified;
    m_listed = true;
    // A change that comes later than this settles into another time.
    m_settled = std::filesystem::file_time_type::clock::now() - modified > kSettleTime;
}

// A name "<key>_<rest>" with a "." in <rest> belongs to every key its
// underscores could end.
void PictureCacheIndex::AddName(const QString& name) {
    for (qsizetype at = name.indexOf(u'_'); at >= 0; at = name.indexOf(u'_', at + 1)) {
        if (name.indexOf(u'.', at + 1) < 0)
            return;
        m_byPrefix[name.left(at)].append(name);
    }
}
