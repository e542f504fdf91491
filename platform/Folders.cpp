#include "platform/Folders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include "platform/LocalSocketSecurity.h"

namespace platform {
namespace {

struct FolderState {
    QMutex lock;
    QString programOverride;
    bool dataComputed = false;
    QString dataForProgram;  // the program folder the cached data folder belongs to
    QString data;
};

FolderState& state() {
    static FolderState s;
    return s;
}

QString withSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

QString executableFolder() {
    QString file;
    if (QCoreApplication::instance())
        file = QCoreApplication::applicationFilePath();
    if (file.isEmpty())
        file = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (file.isEmpty())
        return {};
    return withSlash(QFileInfo(file).absolutePath());
}

QString homeFolder() {
    const QString home = qEnvironmentVariable("HOME");
    return withSlash(home.isEmpty() ? QDir::homePath() : home);
}

// An XDG base folder: the variable when it names an absolute path (relative
// ones are to be ignored), else the standard place below the home folder.
QString xdgFolder(const char* variable, const QString& fallbackBelowHome) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return withSlash(value);
    return withSlash(homeFolder() + fallbackBelowHome);
}

QString runtimeBase() {
    const QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!base.isEmpty() && QDir::isAbsolutePath(base) && QFileInfo(base).isDir()) {
        return withSlash(base) + QStringLiteral("tessaly");
    }
    return QStringLiteral("/tmp/tessaly-%1").arg(geteuid());
}

}  // namespace

QString Folders::programFolder() {
    {
        FolderState& s = state();
        QMutexLocker locker(&s.lock);
        if (!s.programOverride.isEmpty())
            return s.programOverride;
    }
    return executableFolder();
}

QString Folders::dataFolder() {
    const QString program = programFolder();
    FolderState& s = state();
    QMutexLocker locker(&s.lock);
    if (s.dataComputed && s.dataForProgram == program)
        return s.data;

    const bool writable = !program.isEmpty() && QFileInfo(program).isWritable();
    const QString folder = dataFolderFor(program, writable, localAppDataFolder());
    if (folder != program)
        QDir().mkpath(folder);
    s.dataComputed = true;
    s.dataForProgram = program;
    s.data = folder;
    return folder;
}

QString Folders::dataFolderFor(const QString& programFolder, bool programFolderWritable,
                               const QString& xdgDataHome) {
    const QString program = withSlash(programFolder);
    if (programFolderWritable || xdgDataHome.isEmpty())
        return program;
    return withSlash(xdgDataHome) + QLatin1String(kSuiteDataFolderName) + u'/';
}

bool Folders::isPackageManaged(const QString& folder) {
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    QString path = info.canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(info.absoluteFilePath());
    const auto isBelow = [&path](QLatin1String root) {
        return path == root || path.startsWith(root + u'/');
    };
    return (isBelow(QLatin1String("/opt")) || isBelow(QLatin1String("/usr"))) &&
           !isBelow(QLatin1String("/usr/local"));
}

QString Folders::localAppDataFolder() {
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString Folders::configFolder() {
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString Folders::documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return withSlash(documents.isEmpty() ? homeFolder() + QStringLiteral("Documents") : documents);
}

QString Folders::runtimeFolder() {
    const QString folder = runtimeBase();
    if (!ensurePrivateFolder(folder))
        return {};
    return withSlash(folder);
}

void Folders::setProgramFolderOverride(const QString& folder) {
    FolderState& s = state();
    QMutexLocker locker(&s.lock);
    s.programOverride = withSlash(toNativeSeparators(folder));
}

QString Folders::toNativeSeparators(const QString& path) {
    QString native = path;
    native.replace(u'\\', u'/');
    return native;
}

}  // namespace platform
