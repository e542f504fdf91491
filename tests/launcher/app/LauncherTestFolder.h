#pragma once
// A program folder of the test's own for Launcher and Upsprig: "Launcher.xml"
// written from a few settings, the two pictures of the progress window drawn
// in plain colours, and a recording script as the program Launcher starts.
// The script writes its arguments (one a line) and the secrets handed to it
// (the raw bytes of the hand-over pipe) beside itself.
// One test thread.

#include <optional>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/Cp949Codec.h"
#include "platform/SecretHandOver.h"
#include "tests/platform/TestThreads.h"

namespace launchertest {

inline const QColor kBackgroundColour(0x20, 0x40, 0xa0);
inline const QColor kBarColour(0xe0, 0x30, 0x30);

struct LauncherSettings {
    QString appName = QStringLiteral("테스트 메신저");
    int width = 300;
    int height = 100;
    QString backgroundFile = QStringLiteral("back.png");
    QString progressFile = QStringLiteral("images\\bar.png");
    int barLeft = 50;
    int barTop = 60;
    int barWidth = 200;
    QString url;
    QString url2;
    QString noFindFile = QStringLiteral("NOT_FOUND_PAGE");
    QString executeFile = QStringLiteral("client.sh");
    QString logFileName = QStringLiteral("log\\launcher.log");
    QString upsprigLogFileName = QStringLiteral("log\\upsprig.log");
    int regionOffsetX = 0;
    int regionOffsetY = 0;
    int regionOffsetX2 = 0;
    int regionOffsetY2 = 0;
    int regionWidthEllipse = 0;
    int regionHeightEllipse = 0;
};

inline QString XmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

inline QByteArray LauncherXml(const LauncherSettings& s) {
    const auto property = [](const char* name, const QString& value) {
        return QStringLiteral("  <property name=\"%1\" value=\"%2\"/>\n")
            .arg(QLatin1String(name), XmlEscaped(value));
    };
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<launcher>\n");
    xml += property("app_name", s.appName);
    xml += property("region_offset_x", QString::number(s.regionOffsetX));
    xml += property("region_offset_y", QString::number(s.regionOffsetY));
    xml += property("region_offset_x2", QString::number(s.regionOffsetX2));
    xml += property("region_offset_y2", QString::number(s.regionOffsetY2));
    xml += property("region_width_ellipse", QString::number(s.regionWidthEllipse));
    xml += property("region_height_ellipse", QString::number(s.regionHeightEllipse));
    xml += QStringLiteral(" <launcher_app>\n");
    xml += QStringLiteral("  <property name=\"size\" width=\"%1\" height=\"%2\"/>\n")
               .arg(s.width)
               .arg(s.height);
    xml += QStringLiteral(
               "  <property name=\"background\"><element name=\"file\" value=\"%1\"/>"
               "</property>\n")
               .arg(XmlEscaped(s.backgroundFile));
    xml += QStringLiteral(
               "  <property name=\"progressbar\"><element name=\"file\" value=\"%1\"/>"
               "<element name=\"position\" left=\"%2\" top=\"%3\" width=\"%4\"/></property>\n")
               .arg(XmlEscaped(s.progressFile))
               .arg(s.barLeft)
               .arg(s.barTop)
               .arg(s.barWidth);
    xml += QStringLiteral(
               "  <property name=\"download\"><element name=\"type\" value=\"web\">"
               "<item name=\"encode\" value=\"ansi\"/><item name=\"url\" value=\"%1\"/>"
               "<item name=\"url2\" value=\"%2\"/><item name=\"no_find_file\" value=\"%3\"/>"
               "</element></property>\n")
               .arg(XmlEscaped(s.url), XmlEscaped(s.url2), XmlEscaped(s.noFindFile));
    xml += property("log_filename", s.logFileName);
    xml += property("execute_file", s.executeFile);
    xml += QStringLiteral(" </launcher_app>\n <upsprig_app>\n");
    xml += property("log_filename", s.upsprigLogFileName);
    xml += QStringLiteral(" </upsprig_app>\n</launcher>\n");
    return xml.toUtf8();
}

// What the recording script saw.
struct Recording {
    QStringList arguments;
    QStringList secrets;
};

class LauncherTestFolder {
public:
    static constexpr const char* kRecordingScript =
        "#!/bin/sh\n"
        "out=\"$0.record\"\n"
        "printf '%s\\n' \"$@\" > \"$out.args.part\"\n"
        "cat <&3 > \"$out.secrets\" 2>/dev/null\n"
        "mv \"$out.args.part\" \"$out.args\"\n";

    LauncherTestFolder() { ok_ = root_.isValid(); }

    bool isValid() const { return ok_; }
    QString path() const { return root_.path() + u'/'; }
    QString file(const QString& name) const { return path() + name; }

    // "Launcher.xml", the pictures it names and the recording script it
    // starts. The background is the window's size, the bar picture as wide
    // as the bar.
    bool write(const LauncherSettings& settings) {
        settings_ = settings;
        return writeFile(QStringLiteral("Launcher.xml"), LauncherXml(settings)) &&
               writePicture(settings.backgroundFile, settings.width, settings.height,
                            kBackgroundColour) &&
               writePicture(settings.progressFile, settings.barWidth, 10, kBarColour) &&
               writeScript(settings.executeFile);
    }
    const LauncherSettings& settings() const { return settings_; }

    bool writeFile(const QString& name, const QByteArray& bytes) const {
        const QString target = file(QDir::fromNativeSeparators(name).replace(u'\\', u'/'));
        QDir().mkpath(QFileInfo(target).path());
        QFile f(target);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }
    QByteArray readFile(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool exists(const QString& name) const { return QFileInfo::exists(file(name)); }

    bool writeScript(const QString& name, const char* text = kRecordingScript) const {
        return writeFile(name, text) &&
               QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner |
                                                     QFile::ExeOwner | QFile::ReadUser |
                                                     QFile::ExeUser);
    }

    // What the script `name` recorded once it has run (waits, bounded).
    std::optional<Recording> recording(const QString& name,
                                       int ms = platform::test::kBoundMs) const {
        const QString args = file(name + QStringLiteral(".record.args"));
        if (!platform::test::pollUntil([&] { return QFileInfo::exists(args); }, ms))
            return std::nullopt;
        Recording recorded;
        const QString text = QString::fromUtf8(readFile(name + QStringLiteral(".record.args")));
        recorded.arguments = text.split(u'\n');
        if (!recorded.arguments.isEmpty() && recorded.arguments.constLast().isEmpty())
            recorded.arguments.removeLast();
        recorded.secrets =
            platform::SecretHandOver::decode(readFile(name + QStringLiteral(".record.secrets")));
        return recorded;
    }

    // The log file as text (code page 949 on disk).
    QString logText(const QString& name) const {
        return platform::Cp949Codec::decode(readFile(name));
    }

private:
    bool writePicture(const QString& name, int width, int height, const QColor& colour) const {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        // 96 dpi, so the picture's natural size is its pixel size.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        const QString target = file(QString(name).replace(u'\\', u'/'));
        QDir().mkpath(QFileInfo(target).path());
        return image.save(target, "PNG");
    }

    QTemporaryDir root_;
    bool ok_ = false;
    LauncherSettings settings_;
};

}  // namespace launchertest
