#include "client/transfer/ReceivedFileNames.h"

#include <QDir>
#include <QFileInfo>

#include "core/PlainName.h"

bool ReceivedFileNames::IsTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString ReceivedFileNames::FreshName(const QString& path, const QString& suffix) {
    QString candidate = path + suffix;
    for (int n = 1; IsTaken(candidate) && n < kMaxTries; ++n)
        candidate = path + QStringLiteral(".%1").arg(n) + suffix;
    return IsTaken(candidate) ? QString() : candidate;
}

QString ReceivedFileNames::PathInside(const QString& folder, const QString& name) {
    const QString plain = PlainName(name);
    if (plain.isEmpty() || folder.isEmpty())
        return {};
    const QString path = folder.endsWith(u'/') ? folder + plain : folder + u'/' + plain;
    const QString parent = QFileInfo(QDir::cleanPath(path)).absolutePath();
    return parent == QFileInfo(QDir::cleanPath(folder)).absoluteFilePath() ? path : QString();
}

bool ReceivedFileNames::LiesDirectlyInside(const QString& folder, const QString& path) {
    const QString inside = QDir::cleanPath(folder) + QLatin1Char('/');
    const QString cleaned = QDir::cleanPath(path);
    return cleaned.startsWith(inside) && cleaned.size() > inside.size() &&
           !cleaned.mid(inside.size()).contains(QLatin1Char('/'));
}
