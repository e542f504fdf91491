#include "client/mainwnd/TraySystemIcon.h"

#include "client/mainwnd/TrayIconState.h"

TraySystemIcon::TraySystemIcon(TrayFrame& frame, bool desktopHasTray) {
    if (!desktopHasTray)
        return;
    icon_ = std::make_unique<QSystemTrayIcon>();
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                     [&frame](QSystemTrayIcon::ActivationReason reason) {
                         handleTrayActivation(frame, reason);
                     });
}

TraySystemIcon::~TraySystemIcon() = default;

bool TraySystemIcon::show(const QIcon& icon, const QString& tip) {
    if (!icon_)
        return false;
    icon_->setIcon(icon);
    icon_->setToolTip(tip);
    icon_->show();
    return true;
}

void TraySystemIcon::remove() {
    if (icon_)
        icon_->hide();
}
