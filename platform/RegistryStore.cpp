#include "platform/RegistryStore.h"

#include <cerrno>
#include <sys/stat.h>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include "platform/Folders.h"
#include "platform/IniFile.h"

namespace platform {
namespace {

constexpr mode_t kStoreFolderMode = 0700;

QMutex& pathLock() {
    static QMutex lock;
    return lock;
}

QString& userPathOverride() {
    static QString path;
    return path;
}

QString rootName(RegistryRoot root) {
    return root == RegistryRoot::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER")
                                             : QStringLiteral("HKEY_LOCAL_MACHINE");
}

// "SOFTWARE\\Tessaly\\" and "\\SOFTWARE\\Tessaly" name the same key as
// "SOFTWARE\\Tessaly".
QString sectionFor(RegistryRoot root, const QString& keyPath) {
    qsizetype begin = 0;
    qsizetype end = keyPath.size();
    while (begin < end && keyPath[begin] == u'\\')
        ++begin;
    while (end > begin && keyPath[end - 1] == u'\\')
        --end;
    return rootName(root) + u'\\' + keyPath.mid(begin, end - begin);
}

// The store's folder is the user's alone; folders above it are made as usual.
bool ensureStoreFolder(const QString& filePath) {
    const QString folder = QFileInfo(filePath).absolutePath();
    if (QFileInfo(folder).isDir())
        return true;
    QDir().mkpath(QFileInfo(folder).absolutePath());
    return ::mkdir(QFile::encodeName(folder).constData(), kStoreFolderMode) == 0 || errno == EEXIST;
}

}  // namespace

RegistryStore::RegistryStore(QString filePath) : filePath_(std::move(filePath)) {}

RegistryStore::RegistryStore(FollowsUserPath) : followsUserPath_(true) {}

RegistryStore& RegistryStore::user() {
    static RegistryStore store{FollowsUserPath{}};
    return store;
}

void RegistryStore::setUserStorePath(const QString& path) {
    QMutexLocker locker(&pathLock());
    userPathOverride() = path;
}

QString RegistryStore::filePath() const {
    if (!followsUserPath_)
        return filePath_;
    {
        QMutexLocker locker(&pathLock());
        if (!userPathOverride().isEmpty())
            return userPathOverride();
    }
    return Folders::configFolder() + QStringLiteral("tessaly/registry.ini");
}

std::optional<QString> RegistryStore::value(RegistryRoot root, const QString& keyPath,
                                            const QString& name) const {
    return IniFile(filePath()).read(sectionFor(root, keyPath), name);
}

bool RegistryStore::setValue(RegistryRoot root, const QString& keyPath, const QString& name,
                             const QString& value) const {
    const QString path = filePath();
    if (!ensureStoreFolder(path))
        return false;
    return IniFile(path).write(sectionFor(root, keyPath), name, value);
}

QStringList RegistryStore::subKeyNames(RegistryRoot root, const QString& keyPath) const {
    const QString prefix = sectionFor(root, keyPath) + u'\\';
    QStringList names;
    for (const QString& section : IniFile(filePath()).sections()) {
        if (!section.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString name = section.mid(prefix.size()).section(u'\\', 0, 0);
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

bool RegistryStore::removeValue(RegistryRoot root, const QString& keyPath,
                                const QString& name) const {
    return IniFile(filePath()).removeKey(sectionFor(root, keyPath), name);
}

bool RegistryStore::createKey(RegistryRoot root, const QString& keyPath) const {
    const QString path = filePath();
    if (!ensureStoreFolder(path))
        return false;
    return IniFile(path).createSection(sectionFor(root, keyPath));
}

QStringList RegistryStore::valueNames(RegistryRoot root, const QString& keyPath) const {
    return IniFile(filePath()).keys(sectionFor(root, keyPath));
}

bool RegistryStore::removeKey(RegistryRoot root, const QString& keyPath) const {
    return IniFile(filePath()).removeSection(sectionFor(root, keyPath));
}

}  // namespace platform
