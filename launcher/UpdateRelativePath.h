#pragma once
// The relative paths of the update list as they touch the file system. The
// paths keep their registry form (".\bin\a.dll"); these helpers turn them
// into paths below Launcher's folder and keep them there.
// Stateless; thread-safe.

#include <QString>

// The part of a URL after its last "/"; empty (and *found false) when the URL
// holds no "/".
[[nodiscard]] QString UrlFileName(const QString& url, bool* found);

// The relative path of a download or zip of the list: target ("/" read as
// "\", a "\" added when it has none at its end) + the URL's file name,
// normalised. Empty, with the "ReverseFind failed" line of logClass in the
// log, when the URL holds no "/".
[[nodiscard]] QString DownloadRelativePath(const QString& url, const QString& target,
                                           const char* logClass);

// False when the relative path could leave the folder it is taken in: a ".."
// piece (between "\" or "/"), or an absolute path.
[[nodiscard]] bool StaysInsideFolder(const QString& relativePath);

// folder (ending with "/") + the relative path with "\" turned to "/" and a
// leading ".\" dropped.
[[nodiscard]] QString PathBelow(const QString& folder, const QString& relativePath);

// Creates, below folder, the folders named by the text before each "\" of the
// relative path after its first character. False when one cannot be made.
bool CreateFoldersOf(const QString& folder, const QString& relativePath);
