#include "client/contacts/ContactViewSupport.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QPixmap>
#include <QRect>
#include <QScrollBar>

#include "client/contacts/UserTreeRules.h"
#include "controls/CMultiLineToolTipCtrl.h"
#include "core/CDBEmulator.h"
#include "core/FormatUserDisplayName.h"

namespace contactview {

CMultiLineToolTipCtrl* newUserToolTip(QWidget* parent) {
    auto* toolTip = new CMultiLineToolTipCtrl(parent);
    toolTip->SetDelayTime(CMultiLineToolTipCtrl::kAutoPopDelay, 30000);
    toolTip->SetMargin(QMargins(3, 3, 3, 3));
    QFont font(QStringLiteral("굴림체"));
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    toolTip->setFont(font);
    return toolTip;
}

QString directoryUserToolTip(const _tagTreeData& entry) {
    CDBEmulator& directory = CDBEmulator::Instance();
    usertree::UserToolTipSource source;
    source.tooltipIndexUse = directory.GetConfigurationInfo(QStringLiteral("TOOLTIP_INDEX_USE"));
    source.tooltipIndex = directory.GetConfigurationInfo(QStringLiteral("TOOLTIP_INDEX"));
    source.userId = entry.strID;
    source.name = entry.strName;
    source.nickName = entry.strNickName;
    if (source.tooltipIndexUse == u"Y" && !source.tooltipIndex.isEmpty()) {
        const QString departmentId = directory.GetParentId(entry.strID);
        if (!departmentId.isEmpty())
            source.departmentName = directory.GetUserName(departmentId);
    }
    source.presence = directory.GetUserState(entry.strID);
    return usertree::userToolTipText(source);
}

QLabel* newDragImage(const QPixmap& image) {
    auto* label =
        new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAttribute(Qt::WA_DeleteOnClose);
    label->setWindowOpacity(0.6);
    label->setPixmap(image);
    return label;
}

QWidget* widgetUnderDragImage(QWidget* dragImage, const QPoint& globalPos) {
    const bool imageShown = dragImage && dragImage->isVisible();
    if (imageShown)
        dragImage->hide();
    QWidget* window = QApplication::widgetAt(globalPos);
    if (imageShown)
        dragImage->show();
    return window;
}

QString callIdText(const QString& userId, const QString& nameText) {
    QString name;
    GetUserDetailName(nameText, name);
    return QStringLiteral("CALL_ID:%1:%2").arg(userId, name);
}

void scrollForFileDrag(QAbstractScrollArea& view, const QPoint& viewportPoint) {
    const QRect client(QPoint(0, 0), view.viewport()->size());
    const usertree::FileDragScroll scroll = usertree::fileDragScroll(client, viewportPoint);
    if (scroll.vertical)
        view.verticalScrollBar()->triggerAction(scroll.vertical < 0
                                                    ? QAbstractSlider::SliderSingleStepSub
                                                    : QAbstractSlider::SliderSingleStepAdd);
    if (scroll.horizontal)
        view.horizontalScrollBar()->triggerAction(scroll.horizontal < 0
                                                      ? QAbstractSlider::SliderSingleStepSub
                                                      : QAbstractSlider::SliderSingleStepAdd);
}

}  // namespace contactview
