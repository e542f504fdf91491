#pragma once
// The box every skinned window's opener shows when the window's skin cannot
// be loaded: "스킨을 초기화할 수 없습니다." with the skin library's error text,
// captioned "스킨 초기화 오류", with the error icon, owned by `owner` (may
// be null). User-interface thread.

#include <functional>

#include <QString>

class QDialog;
class QObject;

namespace skintext {
inline constexpr const char* kSkinErrorCaption = "스킨 초기화 오류";
// %1: the skin library's error text.
inline constexpr const char* kSkinErrorText = "스킨을 초기화할 수 없습니다.\r\n\r\n%1";
}  // namespace skintext

void ShowSkinErrorBox(QObject* owner, const QString& errorText);

// A skinned dialog's first show: runs `initializeSkin` (which fills its
// error text on failure). On failure the box above comes, owned by the
// dialog, and the dialog ends once the box is answered; on success the
// dialog's own caption is emptied, since the skin draws it. True on success.
bool SkinDialogAtFirstShow(QDialog& dialog,
                           const std::function<bool(QString& errorText)>& initializeSkin);
