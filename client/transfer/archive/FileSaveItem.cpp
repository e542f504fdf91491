#include "client/transfer/archive/FileSaveItem.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

namespace {

bool isSameFile(const QString& first, const QString& second) {
    struct stat firstStat {};
    struct stat secondStat {};
    if (::stat(QFile::encodeName(first).constData(), &firstStat) != 0 ||
        ::stat(QFile::encodeName(second).constData(), &secondStat) != 0)
        return false;
    return firstStat.st_dev == secondStat.st_dev && firstStat.st_ino == secondStat.st_ino;
}

}  // namespace

bool FileSaveItem::isValid() const {
    if (m_strSource.isEmpty() || !QFileInfo::exists(m_strSource) || m_strTarget.isEmpty())
        return false;
    if (m_nLength <= 0 || m_nOffset < 0)
        return false;
    if (m_strSource.compare(m_strTarget, Qt::CaseInsensitive) == 0)
        return false;
    return !isSameFile(m_strSource, m_strTarget);
}
