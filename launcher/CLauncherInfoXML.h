#pragma once
// The description of one installation in "Launcher.xml", read by Launcher
// and by Upsprig: the application name, the look of the progress window,
// the update-list addresses, the log file names and the program to start.
// The file is read, never written.
//
// Structure (names matched exactly):
//  - seven elements property anywhere in the document, each the first match
//    of //property[@name='...'] for app_name, region_offset_x,
//    region_offset_y, region_offset_x2, region_offset_y2,
//    region_width_ellipse and region_height_ellipse, value in `value`; all
//    required;
//  - the first //launcher_app (required): its property children size
//    (width, height), background (element file), progressbar (elements file
//    and position: left, top, width), download (element type = web with
//    items encode, url, url2, no_find_file), log_filename and execute_file;
//  - the first //upsprig_app (required): its property log_filename.
// Every child scanned must have a `name` attribute, and a used element the
// attributes read from it; a scan of children stops at the first child that
// is not an element (a comment, a processing instruction, text other than
// layout white space). A later child of the same name overwrites an earlier
// one. Numbers read as the C run-time reads a decimal: "12px" is 12, "abc"
// is 0. Texts are UTF-8 unless the XML declaration names code page 949.
//
// Load runs once on the user-interface thread before any other thread
// exists; afterwards the record is only read, so no lock is needed.

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>

struct _tagLauncherInfo {
    QString appName;
    qint32 width = 0;
    qint32 height = 0;
    QString executeFile;
    QString logFileName;
    QString backgroundFile;
    QString progressFile;
    qint32 progressWidth = 0;
    qint32 progressLeft = 0;
    qint32 progressTop = 0;
    QString encode;
    QString url;
    QString url2;
    QString noFindFile;
    QString upsprigLogFileName;
    qint32 regionOffsetX = 0;
    qint32 regionOffsetY = 0;
    qint32 regionOffsetX2 = 0;
    qint32 regionOffsetY2 = 0;
    qint32 regionWidthEllipse = 0;
    qint32 regionHeightEllipse = 0;

    bool operator==(const _tagLauncherInfo&) const = default;
};

class CLauncherInfoXML {
public:
    static constexpr const char* kFileName = "Launcher.xml";

    // The process-wide description, empty until Load.
    static CLauncherInfoXML& Instance();

    // A description of its own (tests, the fuzz target); programs use Instance().
    CLauncherInfoXML() = default;
    virtual ~CLauncherInfoXML() = default;

    // Reads the file and validates the record; true when both succeed. A
    // relative path lies in the program folder (CUtil::GetModuleFolder), so
    // Load(kFileName) reads the installation's own file. On failure the
    // record may be left partly filled.
    bool Load(const QString& path);
    // The same from the bytes of a file.
    bool LoadFromBytes(const QByteArray& bytes);

    // Whether a record is one Launcher can run with: app name, execute file,
    // background and progress files set; width and height above 0; a
    // progress width that is not 0 and, as an unsigned 32-bit number, not
    // above the width; progress left and top from 0 to the width and height.
    static bool IsValid(const _tagLauncherInfo& info);
    // The C run-time's decimal reading (blanks, sign, digits), saturated to
    // 32 bits; 0 when the text does not start with a number.
    static qint32 ReadNumber(const QString& text);

    _tagLauncherInfo GetInfo() const { return info_; }
    QString GetAppName() const { return info_.appName; }
    QSize GetSize() const { return QSize(info_.width, info_.height); }
    QString GetExecuteFile() const { return info_.executeFile; }
    QString GetLogFileName() const { return info_.logFileName; }
    QString GetBackgroundFile() const { return info_.backgroundFile; }
    QString GetProgressFile() const { return info_.progressFile; }
    QPoint GetProgressPosition() const { return QPoint(info_.progressLeft, info_.progressTop); }
    qint32 GetProgressWidth() const { return info_.progressWidth; }
    QString GetUrl() const { return info_.url; }
    QString GetUrl2() const { return info_.url2; }
    QString GetEncode() const { return info_.encode; }
    QString GetNoFindFile() const { return info_.noFindFile; }
    QString GetUpsprigLogFileName() const { return info_.upsprigLogFileName; }
    qint32 GetRegionOffsetX() const { return info_.regionOffsetX; }
    qint32 GetRegionOffsetY() const { return info_.regionOffsetY; }
    qint32 GetRegionOffsetX2() const { return info_.regionOffsetX2; }
    qint32 GetRegionOffsetY2() const { return info_.regionOffsetY2; }
    qint32 GetRegionWidthEllipse() const { return info_.regionWidthEllipse; }
    qint32 GetRegionHeightEllipse() const { return info_.regionHeightEllipse; }

private:
    _tagLauncherInfo info_;
};
