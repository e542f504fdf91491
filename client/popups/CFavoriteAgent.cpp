#include "client/popups/CFavoriteAgent.h"

#include <algorithm>

#include <QFile>
#include <QSaveFile>

#include "core/CUtil.h"
#include "platform/Cp949Codec.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

}  // namespace

CFavoriteAgent::CFavoriteAgent() {
    Load();
}

CFavoriteAgent::~CFavoriteAgent() {
    Lock lock(m_lock);
    m_items.clear();
}

QString CFavoriteAgent::GetFavoriteFilePath() {
    return CUtil::GetUserDataFolder() + QString::fromLatin1(kFileName);
}

bool CFavoriteAgent::ParseLine(const QString& line, _tagFavoriteItem& item) {
    const qsizetype tab = line.indexOf(u'\t');
    if (tab < 1 || tab + 1 >= line.size())
        return false;
    item.m_strTitle = line.left(tab);
    item.m_strUrl = line.mid(tab + 1);
    return true;
}

void CFavoriteAgent::Load() {
    QFile file(GetFavoriteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    Lock lock(m_lock);
    for (QByteArray line : bytes.split('\n')) {
        // The file is written in text mode: each line ends with CR LF.
        if (line.endsWith('\r'))
            line.chop(1);
        _tagFavoriteItem item;
        if (ParseLine(platform::Cp949Codec::decode(line), item))
            m_items.append(item);
    }
}

bool CFavoriteAgent::Save() const {
    QByteArray bytes;
    {
        Lock lock(m_lock);
        for (const _tagFavoriteItem& item : m_items)
            bytes += platform::Cp949Codec::encode(item.m_strTitle + u'\t' + item.m_strUrl) + "\r\n";
    }
    QSaveFile file(GetFavoriteFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

// A line of the file holds one favourite, its title ending at the first
// TAB: a TAB or line break pasted into a title, or a line break into an
// address, would read back as another favourite. They become spaces.
_tagFavoriteItem CFavoriteAgent::StorableItem(const QString& title, const QString& url) {
    QString storableTitle = title;
    QString storableUrl = url;
    for (QChar breaking : {u'\t', u'\r', u'\n'})
        storableTitle.replace(breaking, u' ');
    for (QChar breaking : {u'\r', u'\n'})
        storableUrl.replace(breaking, u' ');
    return {storableTitle, storableUrl};
}

bool CFavoriteAgent::Add(const QString& title, const QString& url) {
    if (title.isEmpty() || url.isEmpty())
        return false;
    const _tagFavoriteItem added = StorableItem(title, url);
    Lock lock(m_lock);
    if (HasTitle(added.m_strTitle) || HasUrl(added.m_strUrl))
        return false;
    m_items.append(added);
    return true;
}

bool CFavoriteAgent::Modify(const QString& oldTitle, const QString& newTitle,
                            const QString& newUrl) {
    if (oldTitle.isEmpty() || newTitle.isEmpty() || newUrl.isEmpty())
        return false;
    Lock lock(m_lock);
    for (_tagFavoriteItem& item : m_items) {
        if (item.m_strTitle == oldTitle) {
            item = StorableItem(newTitle, newUrl);
            return true;
        }
    }
    return false;
}

bool CFavoriteAgent::Remove(const QString& title) {
    if (title.isEmpty())
        return false;
    Lock lock(m_lock);
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&](const auto& item) { return item.m_strTitle == title; });
    if (found == m_items.end())
        return false;
    m_items.erase(found);
    return true;
}

bool CFavoriteAgent::HasTitle(const QString& title) const {
    if (title.isEmpty())
        return false;
    Lock lock(m_lock);
    return std::any_of(m_items.begin(), m_items.end(),
                       [&](const auto& item) { return item.m_strTitle == title; });
}

bool CFavoriteAgent::HasUrl(const QString& url) const {
    if (url.isEmpty())
        return false;
    Lock lock(m_lock);
    return std::any_of(m_items.begin(), m_items.end(),
                       [&](const auto& item) { return item.m_strUrl == url; });
}

bool CFavoriteAgent::IsTitleTakenByOther(const _tagFavoriteItem& oldItem,
                                         const QString& newTitle) const {
    Lock lock(m_lock);
    return std::any_of(m_items.begin(), m_items.end(), [&](const auto& item) {
        return item.m_strTitle == newTitle && item.m_strTitle != oldItem.m_strTitle &&
               item.m_strUrl != oldItem.m_strUrl;
    });
}

bool CFavoriteAgent::IsUrlTakenByOther(const _tagFavoriteItem& oldItem,
                                       const QString& newUrl) const {
    Lock lock(m_lock);
    return std::any_of(m_items.begin(), m_items.end(), [&](const auto& item) {
        return item.m_strUrl == newUrl && item.m_strTitle != oldItem.m_strTitle &&
               item.m_strUrl != oldItem.m_strUrl;
    });
}

void CFavoriteAgent::GetItems(QList<_tagFavoriteItem>& items) const {
    Lock lock(m_lock);
    items = m_items;
}
