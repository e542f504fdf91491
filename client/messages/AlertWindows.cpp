#include "client/messages/AlertWindows.h"

#include <QGuiApplication>
#include <QScreen>

#include "client/messages/CNotifyEdFrameWnd.h"
#include "client/messages/CNotifyEdListFrameWnd.h"
#include "core/CLogFile.h"
#include "core/ClientSettings.h"
#include "skin/SkinErrorBox.h"

namespace {

const char* const kNotCreatedText =
    "알림 메세지를 읽을 수 없습니다. 알림 메세지 수신이 실패하였습니다.";

void CentreAndShow(CJSkinFrameWnd& frame) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place = frame.frameGeometry();
        place.moveCenter(screen->availableGeometry().center());
        frame.move(place.topLeft());
    }
    frame.showNormal();
}

// Takes a frame just made with new: null when it could not be created or
// skinned (a frame whose first skinning fails closes itself).
template <class Frame>
Frame* SkinAndShow(Frame* frame, AlertWindowFailure& failure) {
    if (!frame->Create()) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] an alert window was not created."));
        delete frame;
        failure.notCreated = true;
        return nullptr;
    }
    QString errorText;
    if (!frame->InitializeSkin(SkinNameSetting(ClientSettingsReader()), errorText, nullptr,
                               false)) {
        failure.skinErrorText = errorText;
        return nullptr;
    }
    CentreAndShow(*frame);
    return frame;
}

}  // namespace

QString AlertWindowFailure::Text() const {
    if (notCreated)
        return QString::fromUtf8(kNotCreatedText);
    return QString::fromUtf8(skintext::kSkinErrorText).arg(skinErrorText);
}

CNotifyEdFrameWnd* OpenNotifyEdWindow(int kind, const QString& dataFilePath,
                                      AlertWindowFailure& failure) {
    return SkinAndShow(new CNotifyEdFrameWnd(kind, dataFilePath), failure);
}

CNotifyEdListFrameWnd* OpenNotifyEdListWindow(const NotifyEdItemList& alerts,
                                              AlertWindowFailure& failure) {
    return SkinAndShow(new CNotifyEdListFrameWnd(alerts), failure);
}
