#include "client/mainwnd/TrayTip.h"

namespace {

QString presenceSuffix(int state) {
    switch (state) {
        case 1:
            return QStringLiteral(" - 온라인");
        case 2:
            return QStringLiteral(" - 자리 비움");
        case 3:
            return QStringLiteral(" - 회의 중");
        case 4:
            return QStringLiteral(" - 통화 중");
        case 5:
            return QStringLiteral(" - 다른 용무중");
        default:
            return QStringLiteral(" - 오프라인 표시");
    }
}

}  // namespace

QString trayTipText(const QString& appName, int state) {
    return (appName + presenceSuffix(state)).left(kTrayTipMaxLength);
}
