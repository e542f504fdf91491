#pragma once
// A small chat skin of the participant drawing's own, written into a
// temporary program folder: its "iul_*" properties with known geometry and
// one-colour pictures, so tests can read positions and pixels back.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/Folders.h"
#include "skin/CSkinManager.h"

namespace drawingskin {

inline const QString kSkinName = QStringLiteral("t1");
inline const QColor kFrameColour(192, 192, 192);
inline const QColor kNoPictureColour(0, 160, 0);
inline const QColor kNoCameraColour(200, 0, 200);
inline const QColor kTextColour(255, 0, 0);
inline const QColor kWrapperColour(0, 0, 255);

// The skin's layouts as its properties give them.
// Large: frame 120 x 120 at (5, 5) from the area, picture box inset 10,10 /
// 10,50, text at (4, 76) of the item, 112 x 40, gap 6.
// Small: frame 100 x 80 at (4, 6), inset 6,6 / 54,6, text at (48, 4),
// 50 x 60, gap 4.
inline QString skinXml(const QString& omitted = QString(), const QString& emptied = QString()) {
    struct Property {
        const char* name;
        QString attributes;
    };
    const auto value = [](const char* text) { return QStringLiteral("value=\"%1\"").arg(text); };
    const auto size = [](int w, int h) {
        return QStringLiteral("width=\"%1\" height=\"%2\"").arg(w).arg(h);
    };
    const auto point = [](int x, int y) {
        return QStringLiteral("x=\"%1\" y=\"%2\"").arg(x).arg(y);
    };
    const Property properties[] = {
        {"iul_no_camera_image_file", value("nocamera.png")},
        {"iul_no_camera_image_size", size(40, 30)},
        {"iul_no_picture_image_file", value("nopicture.png")},
        {"iul_no_picture_image_size", size(30, 40)},
        {"iul_user_info_text_color", value("255,0,0")},
        {"iul_user_info_text_font", QString()},
        {"iul_small_user_picture_frame_wrapper_rect_color", value("0,0,255")},
        {"iul_large_frame_picture_image_file", value("frame_large.png")},
        {"iul_large_frame_picture_image_size", size(120, 120)},
        {"iul_large_frame_picture_offset_lt", point(5, 5)},
        {"iul_large_lt_offset_at_frame_picture", point(10, 10)},
        {"iul_large_rb_offset_at_frame_picture", point(10, 50)},
        {"iul_large_frame_picture_and_frame_picture_updown_gap", value("6")},
        {"iul_large_user_info_text_offset_lt", point(4, 76)},
        {"iul_large_user_info_text_offset_size", size(112, 40)},
        {"iul_small_frame_picture_image_file", value("frame_small.png")},
        {"iul_small_frame_picture_image_size", size(100, 80)},
        {"iul_small_frame_picture_offset_lt", point(4, 6)},
        {"iul_small_lt_offset_at_frame_picture", point(6, 6)},
        {"iul_small_rb_offset_at_frame_picture", point(54, 6)},
        {"iul_small_frame_picture_and_frame_picture_updown_gap", value("4")},
        {"iul_small_user_info_text_offset_lt", point(48, 4)},
        {"iul_small_user_info_text_offset_size", size(50, 60)},
    };
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<skin>\n");
    for (const Property& property : properties) {
        const QString name = QString::fromLatin1(property.name);
        if (name == omitted)
            continue;
        if (name == QLatin1String("iul_user_info_text_font")) {
            xml += QStringLiteral(
                       "  <property name=\"%1\"><property name=\"height\" value=\"12\"/>"
                       "<property name=\"weight\" value=\"400\"/></property>\n")
                       .arg(name);
            continue;
        }
        const QString attributes =
            name == emptied ? QStringLiteral("value=\"\"") : property.attributes;
        xml += QStringLiteral("  <property name=\"%1\" %2/>\n").arg(name, attributes);
    }
    xml += QStringLiteral("</skin>\n");
    return xml;
}

inline SkinDocumentPtr document(const QString& omitted = QString(),
                                const QString& emptied = QString()) {
    return CSkinManager::LoadDocument(skinXml(omitted, emptied).toUtf8());
}

// The property names in the order the skin is read.
inline QStringList propertyNames() {
    QStringList names;
    const QString xml = skinXml();
    for (qsizetype at = xml.indexOf(QLatin1String("name=\"iul_")); at >= 0;
         at = xml.indexOf(QLatin1String("name=\"iul_"), at + 1)) {
        const qsizetype start = at + 6;
        names << xml.mid(start, xml.indexOf(QLatin1Char('"'), start) - start);
    }
    return names;
}

inline bool writePicture(const QString& path, const QColor& colour, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

// A program folder with "Skins/t1/" holding the skin's pictures; the
// program folder override points at it while the object lives.
class ProgramFolder {
public:
    ProgramFolder() {
        const QString skinFolder = dir.path() + QStringLiteral("/Skins/") + kSkinName;
        QDir().mkpath(skinFolder);
        writePicture(skinFolder + QStringLiteral("/nocamera.png"), kNoCameraColour, {40, 30});
        writePicture(skinFolder + QStringLiteral("/nopicture.png"), kNoPictureColour, {30, 40});
        writePicture(skinFolder + QStringLiteral("/frame_large.png"), kFrameColour, {120, 120});
        writePicture(skinFolder + QStringLiteral("/frame_small.png"), kFrameColour, {100, 80});
        platform::Folders::setProgramFolderOverride(dir.path() + QStringLiteral("/"));
    }
    ~ProgramFolder() { platform::Folders::setProgramFolderOverride(QString()); }
    QString path() const { return dir.path() + QStringLiteral("/"); }

private:
    QTemporaryDir dir;
};

}  // namespace drawingskin
