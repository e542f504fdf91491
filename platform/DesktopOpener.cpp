#include "platform/DesktopOpener.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include "platform/ProcessLauncher.h"

namespace platform {

namespace {

const QString kDefaultOpener = QStringLiteral("xdg-open");

QMutex& openerMutex() {
    static QMutex mutex;
    return mutex;
}

QString& opener() {
    static QString program = kDefaultOpener;
    return program;
}

// A file URL names a file of this machine only without a host;
// file://server/share would be a remote share.
bool isExistingLocalFile(const QUrl& url) {
    if (!url.isLocalFile() || !url.host().isEmpty()) {
        return false;
    }
    const QString path = url.toLocalFile();
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool isAcceptable(const QUrl& url) {
    if (!url.isValid()) {
        return false;
    }
    const QString scheme = url.scheme();
    if (scheme == u"http" || scheme == u"https") {
        return !url.host().isEmpty();
    }
    if (scheme == u"mailto") {
        return !url.path().isEmpty();
    }
    if (scheme == u"file") {
        return isExistingLocalFile(url);
    }
    return false;
}

// The fully encoded form always begins with the scheme, so the opener can
// never take it for an option.
bool launchOpener(const QUrl& url) {
    LaunchRequest request;
    request.program = DesktopOpener::openerProgram();
    request.arguments = {url.toString(QUrl::FullyEncoded)};
    return ProcessLauncher::start(request).has_value();
}

}  // namespace

bool DesktopOpener::openUrl(const QUrl& url) {
    if (!isAcceptable(url)) {
        return false;
    }
    if (url.isLocalFile()) {
        return launchOpener(QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absoluteFilePath()));
    }
    return launchOpener(url);
}

bool DesktopOpener::openFile(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return false;
    }
    return launchOpener(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void DesktopOpener::setOpenerProgram(const QString& program) {
    QMutexLocker lock(&openerMutex());
    opener() = program.isEmpty() ? kDefaultOpener : program;
}

QString DesktopOpener::openerProgram() {
    QMutexLocker lock(&openerMutex());
    return opener();
}

}  // namespace platform
