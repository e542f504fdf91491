#include "controls/CSystemImageList.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringList>
#include <QStyle>

namespace {

const QString kIconFileSuffix = QStringLiteral(".ico");

// Every icon handed out, in the order first asked for, under a key that
// names it: "theme:" and the icon theme's name, or "generic:" and what the
// style's own icon stands for when the theme has none.
struct IconTable {
    std::vector<QIcon> icons;
    std::map<QString, int> indexByKey;
};

IconTable& iconTable() {
    static IconTable table;
    return table;
}

struct SharedLists {
    std::unique_ptr<CSystemImageList::ImageList> small;
    std::unique_ptr<CSystemImageList::ImageList> large;
    int objectCount = 0;
};

SharedLists& sharedLists() {
    static SharedLists lists;
    return lists;
}

void attach(std::unique_ptr<CSystemImageList::ImageList>& list, bool small) {
    if (!list)
        list = std::make_unique<CSystemImageList::ImageList>(small);
}

struct NamedIcon {
    QString key;
    QIcon icon;
};

NamedIcon themedOr(const QStringList& themeNames, const QString& genericKey,
                   QAbstractFileIconProvider::IconType generic) {
    for (const QString& name : themeNames) {
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return {QStringLiteral("theme:") + name, QIcon::fromTheme(name)};
    }
    return {QStringLiteral("generic:") + genericKey, QFileIconProvider().icon(generic)};
}

NamedIcon iconForType(const QMimeType& type) {
    return themedOr({type.iconName(), type.genericIconName()}, QStringLiteral("file"),
                    QAbstractFileIconProvider::File);
}

NamedIcon iconForExtension(const QString& extension) {
    // A name that is only an extension counts as a hidden file without one;
    // a base name in front makes it a file of that type.
    return iconForType(QMimeDatabase().mimeTypeForFile(QStringLiteral("file") + extension,
                                                       QMimeDatabase::MatchExtension));
}

NamedIcon openFolderIcon() {
    if (QIcon::hasThemeIcon(QStringLiteral("folder-open")))
        return {QStringLiteral("theme:folder-open"),
                QIcon::fromTheme(QStringLiteral("folder-open"))};
    return {QStringLiteral("generic:folder-open"),
            QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon)};
}

// A file's icon is its type's, found from its name and, where the name
// leaves it open, its content; nothing for a path that does not exist.
std::optional<NamedIcon> iconForPath(const QString& path, bool open) {
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    if (info.isDir()) {
        if (open)
            return openFolderIcon();
        return themedOr({QStringLiteral("folder")}, QStringLiteral("folder"),
                        QAbstractFileIconProvider::Folder);
    }
    return iconForType(QMimeDatabase().mimeTypeForFile(info));
}

int indexOf(const std::optional<NamedIcon>& named) {
    if (!named || named->icon.isNull())
        return -1;
    IconTable& table = iconTable();
    const auto known = table.indexByKey.find(named->key);
    if (known != table.indexByKey.end())
        return known->second;
    const int index = int(table.icons.size());
    table.icons.push_back(named->icon);
    table.indexByKey.emplace(named->key, index);
    return index;
}

}  // namespace

CSystemImageList::ImageList::ImageList(bool small) : small_(small) {
    const int extent = QApplication::style()->pixelMetric(small ? QStyle::PM_SmallIconSize
                                                                : QStyle::PM_LargeIconSize);
    size_ = QSize(extent, extent);
}

int CSystemImageList::ImageList::GetImageCount() const {
    return int(iconTable().icons.size());
}

QIcon CSystemImageList::ImageList::GetIcon(int index) const {
    const std::vector<QIcon>& icons = iconTable().icons;
    if (index < 0 || std::size_t(index) >= icons.size())
        return QIcon();
    return icons[std::size_t(index)];
}

QPixmap CSystemImageList::ImageList::GetPixmap(int index) const {
    const QIcon icon = GetIcon(index);
    return icon.isNull() ? QPixmap() : icon.pixmap(size_);
}

CSystemImageList::CSystemImageList() {
    SharedLists& lists = sharedLists();
    if (lists.objectCount == 0) {
        attach(lists.small, true);
        attach(lists.large, false);
    }
    ++lists.objectCount;
}

CSystemImageList::~CSystemImageList() {
    SharedLists& lists = sharedLists();
    if (--lists.objectCount == 0) {
        lists.large.reset();
        lists.small.reset();
    }
}

CSystemImageList::ImageList* CSystemImageList::GetImageList(bool small) const {
    SharedLists& lists = sharedLists();
    return small ? lists.small.get() : lists.large.get();
}

int CSystemImageList::GetIconIndex(const QString& name, bool open) const {
    if (name.startsWith(u'.'))
        return indexOf(iconForExtension(name));
    if (name.endsWith(kIconFileSuffix, Qt::CaseSensitive))
        return indexOf(iconForExtension(kIconFileSuffix));
    return indexOf(iconForPath(name, open));
}

int CSystemImageList::GetObjectCount() {
    return sharedLists().objectCount;
}
