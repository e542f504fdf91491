// The themes' operations on a popup menu's window: its frame, geometry,
// background, border, the join to its menu-bar item and its soft shadow.
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include "controls/menu/CMenuTheme.h"
#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuHook.h"
#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuDrawingSupport.h"
#include "controls/menu/MenuRectEdges.h"
#include "controls/menu/MenuSystemValues.h"

namespace {

using menu_rect::bottomEdge;
using menu_rect::edges;
using menu_rect::rightEdge;

void fill(QPainter* painter, const QRect& rect, SkinColorRef color) {
    if (rect.width() > 0 && rect.height() > 0)
        painter->fillRect(rect, SkinColorToQColor(color));
}

// A one-pixel outline inside the rectangle.
void frameRect(QPainter* painter, const QRect& rect, SkinColorRef color) {
    const int right = rightEdge(rect);
    const int bottom = bottomEdge(rect);
    fill(painter, edges(rect.x(), rect.y(), right, rect.y() + 1), color);
    fill(painter, edges(rect.x(), bottom - 1, right, bottom), color);
    fill(painter, edges(rect.x(), rect.y(), rect.x() + 1, bottom), color);
    fill(painter, edges(right - 1, rect.y(), right, bottom), color);
}

bool fewColors() {
    return GetDeviceColorCount() <= 256;
}

// The popup's client area in its own coordinates.
QRect clientRect(const QWidget* window) {
    return window->contentsRect();
}

const MenuBackgroundHolder* menuObject(const CNewMenuHook::CMenuHookData& data) {
    return CNewMenu::FromHandle(data.menu);
}

SkinColorRef pixelOf(const QImage& image, int x, int y) {
    const QRgb rgb = image.pixel(x, y);
    return SkinRgb(quint8(qRed(rgb)), quint8(qGreen(rgb)), quint8(qBlue(rgb)));
}

void setPixel(QImage& image, int x, int y, SkinColorRef color) {
    image.setPixel(x, y, SkinColorToQColor(color).rgb());
}

// The darkening of the soft shadow at a step (0 to 3) along the edge of a
// strip at depth (1 for the outermost line to 4): 6, 12, 18, 24 times the
// depth at the start, 30 times along the middle.
int shadowAmount(int step, int depth) {
    return 6 * (step + 1) * depth;
}

}  // namespace

int CMenuTheme::OnMenuWindowCreated(QWidget* window) {
    CNewMenuHook::CMenuHookData* data = CNewMenuHook::FindHookData(window);
    if (!data || !data->ours || !HasOwnBorder())
        return 0;
    // The popup gives up the base style's frame and margins (the style asks
    // the flag) and takes the theme's client inset instead.
    data->flags |= CNewMenuHook::kFrameChanged;
    QRect client = window->rect();
    AdjustClientArea(window, client);
    const QRect whole = window->rect();
    window->setContentsMargins(data->savedMargins +
                               QMargins(client.x() - whole.x(), client.y() - whole.y(),
                                        rightEdge(whole) - rightEdge(client),
                                        bottomEdge(whole) - bottomEdge(client)));
    return 1;
}

int CMenuTheme::OnMenuWindowDestroyed(QWidget* window) {
    CNewMenuHook::CMenuHookData* data = CNewMenuHook::FindHookData(window);
    if (data && (data->flags & CNewMenuHook::kFrameChanged)) {
        window->setContentsMargins(data->savedMargins);
        data->flags &= ~CNewMenuHook::kFrameChanged;
    }
    return 1;
}

int CMenuTheme::AdjustWindowPos(QWidget* window, QRect& windowRect) {
    if (!HasOwnBorder())
        return 0;
    // The theme's frame is narrower than a system menu frame when the
    // system casts the shadow and wider when the theme paints it; either way
    // the items must fill the client inset exactly. The base style's frame
    // here is not the system's, so the size comes from the items and the
    // theme's inset (the popup's size hint once its margins are the
    // theme's) rather than from a fixed change of the base size.
    if (window != nullptr)
        windowRect.setSize(window->sizeHint());
    windowRect.moveTop(windowRect.top() - 1);
    return 1;
}

int CMenuTheme::AdjustClientArea(QWidget*, QRect& clientArea) {
    if (!HasOwnBorder())
        return 0;
    const bool shadow = HasDropShadow() != 0;
    clientArea =
        edges(clientArea.x() + 2, clientArea.y() + 2, rightEdge(clientArea) - (shadow ? 2 : 5),
              bottomEdge(clientArea) - (shadow ? 2 : 6));
    return 0;
}

int CMenuTheme::GetInnerRect(QWidget* window, QRect& innerRect) {
    if (!window)
        return 0;
    const QRect rect = window->frameGeometry();
    innerRect = rect;
    if (HasOwnBorder()) {
        const int end = HasDropShadow() ? 3 : 7;
        innerRect =
            edges(rect.x() + 2, rect.y() + 2, rightEdge(rect) - end, bottomEdge(rect) - end);
    }
    return 1;
}

SkinColorRef CMenuTheme::backgroundColor(QWidget*) const {
    return menuSysColor(MenuSysColor::Menu);
}

SkinColorRef CMenuThemeXP::backgroundColor(QWidget* window) const {
    const CNewMenuHook::CMenuHookData* data = CNewMenuHook::FindHookData(window);
    if (!data || !data->menu)
        return CMenuTheme::backgroundColor(window);
    return GetMenuBarColor(menuObject(*data));
}

int CMenuTheme::EraseBackground(QWidget* window, QPainter* painter) {
    const QRect client = clientRect(window);
    const QRect area = edges(client.x() - 2, client.y(),
                             rightEdge(client) - (HasOwnBorder() ? 1 : 0), bottomEdge(client));
    fill(painter, area, backgroundColor(window));
    return 1;
}

void CMenuTheme::CaptureScreen(QWidget* window) {
    CNewMenuHook::CMenuHookData* data = CNewMenuHook::FindHookData(window);
    if (!data || !data->screenCopy.isNull())
        return;
    const QSize size = window->size() + QSize(10, 10);
    // Only X11 lets a program read the screen behind its windows; elsewhere
    // (XWayland, the off-screen platform) the copy is the popup's own
    // background, which the shadow then darkens.
    QScreen* screen = window->screen();
    if (screen && QGuiApplication::platformName() == QLatin1String("xcb")) {
        const QPoint at = data->position - screen->geometry().topLeft();
        QImage grabbed = screen->grabWindow(0, at.x(), at.y(), size.width(), size.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
        // A scaled screen gives device pixels; the shadow works in the
        // popup's own.
        if (!grabbed.isNull() && grabbed.size() != size)
            grabbed = grabbed.scaled(size);
        data->screenCopy = grabbed;
    }
    if (data->screenCopy.size() != size) {
        data->screenCopy = QImage(size, QImage::Format_RGB32);
        data->screenCopy.fill(SkinColorToQColor(backgroundColor(window)));
    }
}

void CMenuTheme::FillFrame(QPainter* painter, const QRect& outer, const QRect& inner,
                           SkinColorRef color) {
    fill(painter, edges(outer.x(), outer.y(), rightEdge(outer), inner.y()), color);
    fill(painter, edges(outer.x(), bottomEdge(inner), rightEdge(outer), bottomEdge(outer)), color);
    fill(painter, edges(outer.x(), inner.y(), inner.x(), bottomEdge(inner)), color);
    fill(painter, edges(rightEdge(inner) - 1, inner.y(), rightEdge(outer), bottomEdge(inner)),
         color);
}

int CMenuTheme::PaintBorder(QWidget* window, QPainter* painter, bool secondPass) {
    CaptureScreen(window);
    if (!HasOwnBorder() || !CNewMenuHook::FindHookData(window))
        return 0;
    const int width = window->width();
    const int height = window->height();
    const bool highContrast = menuSystemValues().highContrast;
    const int shadowSpace = HasDropShadow() ? 0 : 4;
    if (!secondPass)
        FillFrame(painter, edges(1, 1, width - 1 - shadowSpace, height - 1 - shadowSpace),
                  clientRect(window), GetMenuBackColor());
    const QRect outer = edges(0, 0, width - shadowSpace, height - shadowSpace);
    if (highContrast) {
        frameRect(painter, outer, menuSysColor(MenuSysColor::ButtonText));
        return 1;
    }
    frameRect(painter, outer, menuSysColor(MenuSysColor::Highlight));
    if (shadowSpace)
        PaintSoftShadow(window, painter);
    return 1;
}

int CMenuThemeXP::PaintBorder(QWidget* window, QPainter* painter, bool secondPass) {
    CaptureScreen(window);
    const CNewMenuHook::CMenuHookData* data = CNewMenuHook::FindHookData(window);
    if (!HasOwnBorder() || !data)
        return 0;
    const SkinColorRef back = GetMenuBackColor(menuObject(*data));
    const SkinColorRef windowColor = menuSysColor(MenuSysColor::Window);
    SkinColorRef frame = MixColor86(windowColor, back);
    const SkinColorRef dark = DarkenColor(128, back);
    SkinColorRef stripe =
        fewColors() ? menuSysColor(MenuSysColor::ButtonFace) : MixColor86(back, windowColor);
    if (NearestScreenColor(frame) == NearestScreenColor(stripe)) {
        frame = windowColor;
        stripe = back;
    }
    const int width = window->width();
    const int height = window->height();
    const int shadowSpace = HasDropShadow() ? 0 : 4;
    const QRect inner = edges(1, 1, width - 1 - shadowSpace, height - 1 - shadowSpace);
    const QRect outer = edges(0, 0, width - shadowSpace, height - shadowSpace);
    if (!secondPass)
        FillFrame(painter, inner, clientRect(window), frame);
    if (menuSystemValues().highContrast) {
        frameRect(painter, outer, menuSysColor(MenuSysColor::ButtonText));
    } else {
        frameRect(painter, inner, frame);
        fill(painter, QRect(1, 2, 1, height - 4 - shadowSpace), stripe);
        frameRect(painter, outer, dark);
        if (shadowSpace)
            PaintSoftShadow(window, painter);
    }
    PaintBarJoin(window, painter);
    return 1;
}

void CMenuThemeXP::PaintBarJoin(QWidget* window, QPainter* painter) {
    const CNewMenuHook::CMenuHookData* data = CNewMenuHook::FindHookData(window);
    if (!data)
        return;
    const CNewMenu* object = CNewMenu::FromHandle(data->menu);
    const CNewMenu* parent = object ? CNewMenu::FromHandle(object->parentMenu()) : nullptr;
    if (!parent || parent->popupFlag() != 0)
        return;
    QRect overlap = QRect(data->position, window->size()).intersected(parent->barItemRect());
    if (overlap.isEmpty())
        return;
    if (overlap.width() >= overlap.height())
        overlap.adjust(1, 0, -1, 0);
    else
        overlap.adjust(0, 1, 0, -1);
    overlap.translate(-data->position);
    const SkinColorRef color =
        fewColors() ? menuSysColor(MenuSysColor::ButtonFace)
                    : MixColor86(GetMenuBarColor(object), menuSysColor(MenuSysColor::Window));
    fill(painter, overlap, color);
}

void CMenuTheme::PaintSoftShadow(QWidget* window, QPainter* painter) {
    const CNewMenuHook::CMenuHookData* data = CNewMenuHook::FindHookData(window);
    if (!data || HasDropShadow())
        return;
    const int width = window->width();
    const int height = window->height();
    const QImage& copy = data->screenCopy;
    if (width < 8 || height < 8 || copy.width() < width || copy.height() < height)
        return;
    // The strips are built apart and then painted in one go.
    QImage right = copy.copy(width - 4, 0, 4, height);
    // The corner belongs to the right strip.
    QImage bottom = copy.copy(0, height - 4, width - 4, 4);
    if (!fewColors()) {
        for (int depth = 1; depth <= 4; ++depth) {
            const int x = 4 - depth;
            for (int y = 4; y < height; ++y) {
                int amount = 30 * depth;
                if (y < 8)
                    amount = shadowAmount(y - 4, depth);
                else if (y >= height - 4)
                    amount = shadowAmount(height - 1 - y, depth);
                setPixel(right, x, y, DarkenColor(amount, pixelOf(right, x, y)));
            }
            const int y = 4 - depth;
            for (int x2 = 4; x2 < width - 4; ++x2) {
                const int amount = x2 < 8 ? shadowAmount(x2 - 4, depth) : 30 * depth;
                setPixel(bottom, x2, y, DarkenColor(amount, pixelOf(bottom, x2, y)));
            }
        }
    } else {
        const SkinColorRef shadow = menuSysColor(MenuSysColor::ButtonShadow);
        for (int x = 0; x < 2; ++x)
            for (int y = 4; y < height - 2; ++y)
                setPixel(right, x, y, shadow);
        for (int y = 0; y < 2; ++y)
            for (int x = 4; x < width - 4; ++x)
                setPixel(bottom, x, y, shadow);
    }
    painter->drawImage(QPoint(width - 4, 0), right);
    painter->drawImage(QPoint(0, height - 4), bottom);
}
