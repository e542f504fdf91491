#pragma once
// One entry of the file-version registry: a file, zip archive or INI key
// that an update brought, and the version it brought, with the rules for
// paths and versions that the update actions share.
//
// Relative paths keep the registry file's Windows form (".\bin\a.dll",
// backslashes); "\" becomes "/" only where a path touches the file system.
//
// A value type; not locked (the registry's lock guards its entries).

#include <exception>

#include <QString>

// ".\" for an empty path; otherwise "/" becomes "\", and a path that begins
// with "\" gets "." in front, one that begins with ".\" stays, any other gets
// ".\" in front.
QString NormalizeRelativePath(const QString& path);
// Not empty and none of * / : ? " < > |.
bool IsValidRelativeFilePath(const QString& path);
// "-1.-1.-1", or one to three "."-separated runs of the digits 0 to 9 (an
// empty piece between dots counts and fails, a trailing empty piece after the
// last dot is not counted).
bool IsValidVersion(const QString& version);

// Thrown by assigning an entry about another path.
class CNoEqualRelativeFilePathException : public std::exception {
public:
    const char* what() const noexcept override;
};

class CFileVersionInfo {
public:
    // The path is normalised; CR and LF are removed from the version.
    CFileVersionInfo(const QString& relativePath, const QString& version);
    CFileVersionInfo(const CFileVersionInfo&) = default;
    // Copies the version of an entry about the same path; otherwise throws
    // CNoEqualRelativeFilePathException and changes nothing.
    CFileVersionInfo& operator=(const CFileVersionInfo& other);
    virtual ~CFileVersionInfo() = default;

    QString GetRelativePath() const { return relativePath_; }
    QString GetVersion() const { return version_; }
    // Stores the version without checking it; CR and LF are removed, since
    // they would break the registry's lines.
    void SetVersion(const QString& version);

    // About the same thing: equal paths after normalisation, letter case aside.
    bool IsSameFile(const CFileVersionInfo& other) const;
    bool IsSameFile(const QString& relativePath) const;
    // The path passes IsValidRelativeFilePath and the version IsValidVersion.
    bool IsValid() const;

private:
    QString relativePath_;
    QString version_;
};
