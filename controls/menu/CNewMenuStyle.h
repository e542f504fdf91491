#pragma once
// The style that lets the current menu theme measure and draw owner-drawn
// menu items: a QProxyStyle over the application's style that hands an item
// whose QAction carries CNewMenuItemData to its menu's CNewMenu, and leaves
// every other item (Qt's own menus) and everything else to the base style.
// With "theme all menus" on it is the application's style; with it off only
// CNewMenu's popups use it.
//
// Threads: user-interface thread only.

#include <cstdint>

#include <QProxyStyle>

class QMenu;
class QStyleOptionMenuItem;
class CMenuTheme;
class CNewMenu;
class CNewMenuItemData;

class CNewMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit CNewMenuStyle(QStyle* base = nullptr);

    // Gives the menu the style unless the application's style is one already.
    static void applyTo(QMenu& menu);
    // Makes the style the application's (on) or puts a plain style of the
    // same kind back (off).
    static void applyToApplication(bool on);

    // The ODS_* bits of the option's state.
    static std::uint32_t itemState(const QStyleOptionMenuItem& option,
                                   const CNewMenuItemData& data);

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    // The popup window's border and shadow: PE_PanelMenu, PE_FrameMenu.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    // The popup window's margins: PM_MenuPanelWidth, PM_MenuHMargin, PM_MenuVMargin.
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;

private:
    struct Item {
        CNewMenu* menu = nullptr;
        CNewMenuItemData* data = nullptr;
        QMenu* holder = nullptr;
    };
    // The item's menu object and data, when the item is an owner-drawn one.
    static Item themedItem(const QStyleOption* option, const QWidget* widget);
    // Where the theme paints the popup's border, once it does: the base
    // style's frame and margins until then.
    void drawMenuFrame(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const;
    int menuFrameMetric(PixelMetric metric, const QStyleOption* option,
                        const QWidget* widget) const;
    // The current theme when it paints the popup's border (CNewMenuHook took
    // the popup in and the popup is ours), else none.
    static CMenuTheme* borderingTheme(const QWidget* widget);
    static void paintThemeFrame(CMenuTheme& theme, QPainter* painter, const QWidget* widget);
};
