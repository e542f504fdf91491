#include "launcher/CFileVersionInfo.h"

#include <QStringList>

#include "core/CUtil.h"

namespace {

constexpr char16_t kSeparator = u'\\';

QString withoutLineBreaks(QString text) {
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

bool isDigitRun(const QString& piece) {
    if (piece.isEmpty())
        return false;
    for (QChar c : piece) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

}  // namespace

QString NormalizeRelativePath(const QString& path) {
    if (path.isEmpty())
        return QStringLiteral(".\\");
    QString normalized = path;
    normalized.replace(u'/', kSeparator);
    if (normalized.startsWith(kSeparator))
        return u'.' + normalized;
    if (normalized.startsWith(QStringLiteral(".\\")))
        return normalized;
    return QStringLiteral(".\\") + normalized;
}

bool IsValidRelativeFilePath(const QString& path) {
    static const QString forbidden = QStringLiteral("*/:?\"<>|");
    if (path.isEmpty())
        return false;
    for (QChar c : path) {
        if (forbidden.contains(c))
            return false;
    }
    return true;
}

bool IsValidVersion(const QString& version) {
    if (version == u"-1.-1.-1")
        return true;
    QStringList pieces;
    CUtil::SplitString(version, QStringLiteral("."), pieces, true);
    if (pieces.isEmpty() || pieces.size() > 3)
        return false;
    for (const QString& piece : pieces) {
        if (!isDigitRun(piece))
            return false;
    }
    return true;
}

const char* CNoEqualRelativeFilePathException::what() const noexcept {
    return "the entries are about different relative paths";
}

CFileVersionInfo::CFileVersionInfo(const QString& relativePath, const QString& version)
    : relativePath_(NormalizeRelativePath(relativePath)), version_(withoutLineBreaks(version)) {}

CFileVersionInfo& CFileVersionInfo::operator=(const CFileVersionInfo& other) {
    if (!IsSameFile(other))
        throw CNoEqualRelativeFilePathException();
    version_ = other.version_;
    return *this;
}

void CFileVersionInfo::SetVersion(const QString& version) {
    version_ = withoutLineBreaks(version);
}

bool CFileVersionInfo::IsSameFile(const CFileVersionInfo& other) const {
    return IsSameFile(other.relativePath_);
}

bool CFileVersionInfo::IsSameFile(const QString& relativePath) const {
    return relativePath_.compare(NormalizeRelativePath(relativePath), Qt::CaseInsensitive) == 0;
}

bool CFileVersionInfo::IsValid() const {
    return IsValidRelativeFilePath(relativePath_) && IsValidVersion(version_);
}
