#pragma once
// The download shared by the "download" and "extract_zip" actions. The file
// is written to a temporary file beside its target and renamed over the
// target only when the reply came whole: status 200, the announced length
// (when the server gave one) reached, and no "not found" marker in it. A
// failed download leaves the target as it was and no temporary file behind.
//
// Text mode (targets ending in "xml", "txt" or "ini"): the reply is read line
// by line; a line that begins with the marker fails the download, every other
// line is written with CR LF. Block mode (anything else): blocks of
// kBlockBytes (the last one shorter); the marker is looked for in the text of
// each block, which ends at its first NUL and continues the text the block
// before it left after its last NUL, so a marker across a block end is found.
//
// Runs on the update thread; one object per download.

#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QString>

class UpdateDownload {
public:
    static constexpr qsizetype kBlockBytes = 512;

    // Told the bar's new length as bytes arrive: (announced length or 0, bytes
    // written so far), and completed() when the download ended early (the
    // action's segment filled).
    struct Progress {
        std::function<void(std::uint32_t total, std::uint32_t done)> advanced;
        std::function<void()> completed;
    };

    // logClass names the action in the log lines ("CUpdateActionWebDownload").
    UpdateDownload(QString logClass, const QString& notFoundMarker, Progress progress);

    // Fetches url into localPath. A file that replaces another keeps that
    // file's permissions; a new one takes those of permissionsFrom when it
    // names a file (a new copy of a program stays a program).
    bool Download(const QString& url, const QString& localPath,
                  const QString& permissionsFrom = QString());

    // Whether localPath is downloaded in text mode.
    static bool IsTextMode(const QString& localPath);

private:
    QString logClass_;
    QByteArray marker_;
    Progress progress_;
};
