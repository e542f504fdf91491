#include "client/popups/PopupSkin.h"

#include <new>

namespace popups {

namespace {

QString documentError() {
    return QString::fromUtf8("스킨 파일을 읽을 수 없습니다(유효하지 않은 문서[%1]).")
        .arg(QString::fromLatin1(kPopupSkinFile));
}

QString formatError() {
    return QString::fromUtf8("스킨 파일을 읽을 수 없습니다(유효하지 않은 형식[%1]).")
        .arg(QString::fromLatin1(kPopupSkinFile));
}

template <typename Value>
bool readProperty(const SkinDocumentPtr& document, const char* name, Value& value) {
    return CSkinManager::GetSinglePropertyValue(
        document, SkinXPath::Property(QString::fromLatin1(name)), value);
}

}  // namespace

bool ReadPopupSkin(const SkinDocumentPtr& document, PopupSkinValues& v, QString& errorText) {
    const bool complete = readProperty(document, "width", v.width) &&
                          readProperty(document, "height", v.height) &&
                          readProperty(document, "wnd_close_area", v.closeArea) &&
                          readProperty(document, "status_text_ctrl_area", v.statusTextArea) &&
                          readProperty(document, "lpw_status_text_ctrl_area", v.loginStatusTextArea) &&
                          readProperty(document, "lpw_user_picture_area", v.loginPictureArea) &&
                          readProperty(document, "region_offset_x", v.region.offsetX) &&
                          readProperty(document, "region_offset_y", v.region.offsetY) &&
                          readProperty(document, "region_offset_x2", v.region.offsetX2) &&
                          readProperty(document, "region_offset_y2", v.region.offsetY2) &&
                          readProperty(document, "region_width_ellipse", v.region.ellipseWidth) &&
                          readProperty(document, "region_height_ellipse", v.region.ellipseHeight) &&
                          readProperty(document, "progress_text", v.progressText) &&
                          readProperty(document, "progress_bar", v.progressBar);
    if (!complete)
        errorText = formatError();
    return complete;
}

bool LoadPopupSkin(const QString& skinName, PopupSkinValues& values, QString& errorText) {
    try {
        CSkinManager manager;
        QString openError;
        if (!manager.Open(skinName, QString::fromLatin1(kPopupSkinFile), openError)) {
            errorText = documentError();
            return false;
        }
        return ReadPopupSkin(manager.GetDocument(), values, errorText);
    } catch (const std::bad_alloc&) {
        errorText = documentError();
        return false;
    }
}

}  // namespace popups
