#include "controls/menu/CNewMenuStyle.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include "controls/menu/CMenuTheme.h"
#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuHook.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/NewMenuPopup.h"

namespace {

// The name of the application's kind of style, under the proxy when it is one.
QString applicationStyleName() {
    QStyle* style = QApplication::style();
    if (auto* proxy = qobject_cast<QProxyStyle*>(style); proxy && proxy->baseStyle())
        return proxy->baseStyle()->name();
    return style->name();
}

// A style of the application's kind that the proxy sits on.
QStyle* plainApplicationStyle() {
    QStyle* style = QStyleFactory::create(applicationStyleName());
    return style ? style : QStyleFactory::create(QStringLiteral("Fusion"));
}

// The proxy that CNewMenu's popups use when the application's style is not one.
CNewMenuStyle* popupStyle() {
    static QPointer<CNewMenuStyle> style;
    if (!style) {
        style = new CNewMenuStyle(plainApplicationStyle());
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

CNewMenuStyle::CNewMenuStyle(QStyle* base) : QProxyStyle(base) {}

void CNewMenuStyle::applyTo(QMenu& menu) {
    if (qobject_cast<CNewMenuStyle*>(QApplication::style()))
        return;
    menu.setStyle(popupStyle());
}

void CNewMenuStyle::applyToApplication(bool on) {
    const bool isOurs = qobject_cast<CNewMenuStyle*>(QApplication::style()) != nullptr;
    if (on && !isOurs)
        QApplication::setStyle(new CNewMenuStyle(plainApplicationStyle()));
    else if (!on && isOurs)
        QApplication::setStyle(plainApplicationStyle());
}

CNewMenuStyle::Item CNewMenuStyle::themedItem(const QStyleOption* option, const QWidget* widget) {
    const auto* menuOption = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    auto* menu = qobject_cast<QMenu*>(const_cast<QWidget*>(widget));
    auto* action = menuOption ? qobject_cast<QAction*>(menuOption->styleObject) : nullptr;
    CNewMenuItemData* data = CNewMenuItemData::ofAction(action);
    if (!menu || !data || !CMenuTheme::CurrentTheme())
        return {};
    // A popup item reaches the object of its popup, as the item's command
    // names the popup; CNewMenu::MeasureItem hands it to the holder.
    CNewMenu* object = nullptr;
    if (QMenu* popup = NewMenuPopup::popupOf(*action))
        object = CNewMenu::FromHandle(popup);
    if (!object)
        object = CNewMenu::FromHandle(menu);
    if (!object)
        return {};
    return {object, data, menu};
}

std::uint32_t CNewMenuStyle::itemState(const QStyleOptionMenuItem& option,
                                       const CNewMenuItemData& data) {
    std::uint32_t state = 0;
    if (option.state & State_Selected)
        state |= ODS_SELECTED;
    if (!(option.state & State_Enabled)) {
        // An item disabled through its QAction alone shows grayed.
        const bool disabled = (data.menuFlags & MF_DISABLED) != 0;
        const bool grayed = (data.menuFlags & MF_GRAYED) != 0 || !disabled;
        if (disabled)
            state |= ODS_DISABLED;
        if (grayed)
            state |= ODS_GRAYED;
    }
    if (option.checked)
        state |= ODS_CHECKED;
    if (option.menuItemType == QStyleOptionMenuItem::DefaultItem)
        state |= ODS_DEFAULT;
    return state;
}

QSize CNewMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                      const QSize& size, const QWidget* widget) const {
    if (type == CT_MenuItem) {
        const Item item = themedItem(option, widget);
        if (item.menu) {
            MenuMeasureItemRecord record;
            record.itemData = item.data;
            record.menu = item.holder;
            if (item.menu->MeasureItem(record))
                return {record.itemWidth, record.itemHeight};
        }
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void CNewMenuStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    if (element == CE_MenuItem) {
        const Item item = themedItem(option, widget);
        CNewMenu* holder = CNewMenu::FromHandle(item.holder);
        if (item.menu && holder) {
            const auto& menuOption = *qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            const auto* action = qobject_cast<const QAction*>(menuOption.styleObject);
            MenuDrawItemRecord record;
            record.itemData = item.data;
            record.menu = item.holder;
            record.painter = painter;
            record.itemRect = option->rect;
            record.itemState = itemState(menuOption, *item.data);
            record.checkedBitmap = NewMenuPopup::checkBitmap(*action, true);
            record.uncheckedBitmap = NewMenuPopup::checkBitmap(*action, false);
            if (holder->DrawItem(record))
                return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

int CNewMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const {
    if (hint == SH_Menu_AllowActiveAndDisabled &&
        CNewMenu::FromHandle(qobject_cast<const QMenu*>(widget)))
        return CNewMenu::GetHighlightDisabled() != 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void CNewMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    if (element == PE_PanelMenu || element == PE_FrameMenu) {
        drawMenuFrame(element, option, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int CNewMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                               const QWidget* widget) const {
    if (metric == PM_MenuPanelWidth || metric == PM_MenuHMargin || metric == PM_MenuVMargin)
        return menuFrameMetric(metric, option, widget);
    return QProxyStyle::pixelMetric(metric, option, widget);
}

CMenuTheme* CNewMenuStyle::borderingTheme(const QWidget* widget) {
    const CNewMenuHook::CMenuHookData* data = CNewMenuHook::FindHookData(widget);
    CMenuTheme* theme = CMenuTheme::CurrentTheme();
    if (!data || !data->ours || !(data->flags & CNewMenuHook::kFrameChanged) || !theme ||
        !theme->HasOwnBorder())
        return nullptr;
    return theme;
}

void CNewMenuStyle::paintThemeFrame(CMenuTheme& theme, QPainter* painter, const QWidget* widget) {
    auto* window = const_cast<QWidget*>(widget);
    CNewMenuHook::CMenuHookData* data = CNewMenuHook::FindHookData(widget);
    data->borderStarted = 1;
    theme.EraseBackground(window, painter);
    // Qt paints no frame of its own here, so both passes follow each other.
    theme.PaintBorder(window, painter, false);
    theme.PaintBorder(window, painter, true);
}

void CNewMenuStyle::drawMenuFrame(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    if (CMenuTheme* theme = borderingTheme(widget)) {
        if (element == PE_PanelMenu)
            paintThemeFrame(*theme, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int CNewMenuStyle::menuFrameMetric(PixelMetric metric, const QStyleOption* option,
                                   const QWidget* widget) const {
    // A bordered popup's inset is its contents margins (the theme's).
    if (borderingTheme(widget))
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
