#include "client/transfer/GroupMessageDownloadItem.h"

bool GroupMessageDownloadItem::IsSameDownload(const GroupMessageDownloadItem& other) const {
    return m_strMessageKey == other.m_strMessageKey &&
           m_strFileName.size() == other.m_strFileName.size() &&
           m_strFileName.compare(other.m_strFileName, Qt::CaseInsensitive) == 0;
}
