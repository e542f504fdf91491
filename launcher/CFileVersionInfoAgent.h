#pragma once
// The file-version registry "FileVersionInfo.txt": for every file, zip
// archive and INI key an update brought, the version it brought. Update
// actions ask it whether their version is newer and record the new one;
// Launcher's progress window and Upsprig save it.
//
// File: in the registry's folder (the program folder for Instance()), code
// page 949, one entry per line: relative path, TAB, version, CR LF. Loading
// reads CR LF or LF lines, skips empty ones, uses only lines of exactly two
// TAB-separated fields (a trailing empty field is not counted), keeps the
// first line of a path (paths compared normalised, letter case aside) and
// drops invalid entries; a missing file is an empty registry. Save writes a
// temporary file beside the registry and renames it over the old one, so a
// crash never leaves half a registry.
//
// Used from the user-interface thread (creation, Save) and the update thread
// (lookups, SetFileVersion). lock_ (re-entrant) guards entries_ for the
// whole of every operation; the list is never handed out.

#include <mutex>
#include <vector>

#include <QString>

#include "launcher/CFileVersionInfo.h"

class CFileVersionInfoAgent {
public:
    static constexpr const char* kFileName = "FileVersionInfo.txt";

    // The process-wide registry of the program folder, loaded on first use.
    static CFileVersionInfoAgent& Instance();

    // The registry of `folder` (a folder path, with or without a trailing
    // "/"), loaded now.
    explicit CFileVersionInfoAgent(const QString& folder);
    CFileVersionInfoAgent(const CFileVersionInfoAgent&) = delete;
    CFileVersionInfoAgent& operator=(const CFileVersionInfoAgent&) = delete;
    virtual ~CFileVersionInfoAgent() = default;

    // True and the version of the entry about that path, else false.
    bool GetFileVersion(const QString& relativePath, QString& version) const;
    // An existing entry takes the version as it is (unchecked) and the
    // answer is true. Otherwise a new entry is appended when it is valid
    // (true) or discarded (false).
    bool SetFileVersion(const QString& relativePath, const QString& version);
    bool Contains(const QString& relativePath) const;
    // Writes the whole list; false when the file could not be written (the
    // old file then stays as it was).
    bool Save() const;

    // The registry file's path.
    QString GetFilePath() const { return filePath_; }

private:
    void Load();
    const CFileVersionInfo* Find(const QString& relativePath) const;

    const QString filePath_;
    mutable std::recursive_mutex lock_;
    std::vector<CFileVersionInfo> entries_;
};
