#include "controls/menu/MenuMeasure.h"

#include <algorithm>
#include <cstdint>

#include <QFontMetrics>
#include <QMenu>

#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuItemOutline.h"
#include "controls/menu/MenuItemRecords.h"
#include "controls/menu/MenuSystemValues.h"

namespace {

enum class MeasureKind { Classic, Gradient, XP };

constexpr std::uintptr_t kFirstWindowCommand = 0xF000;
constexpr std::uintptr_t kLastWindowCommand = 0xF150;
constexpr int kSeparatorSize = 3;

bool isWindowCommand(std::uintptr_t command) {
    const std::uintptr_t base = command & ~std::uintptr_t(0xF);
    return base >= kFirstWindowCommand && base <= kLastWindowCommand;
}

bool isDefaultItem(const MenuMeasureItemRecord& record) {
    const QAction* action = record.itemData->action();
    return record.menu && action && record.menu->defaultAction() == action;
}

void measureSeparator(const CNewMenuItemData& data, MenuMeasureItemRecord& record) {
    if (!data.isTitle()) {
        record.itemWidth = kSeparatorSize;
        record.itemHeight = kSeparatorSize;
        return;
    }
    const QFontMetrics metrics(CNewMenu::GetTitleFont().ToQFont());
    const int textWidth = metrics.horizontalAdvance(data.text);
    const int textHeight = metrics.height();
    const bool groove = (data.titleFlags & kMenuTitleGroove) != 0;
    if (data.titleFlags & kMenuTitleVertical) {
        int width = textHeight - menuSystemValues().menuCheckWidth;
        if (groove)
            width += 8;
        else if (data.titleFlags & kMenuTitleRound)
            width += 4;
        record.itemWidth = width;
        record.itemHeight = 0;
        return;
    }
    record.itemWidth = textWidth;
    record.itemHeight = textHeight + (groove ? 8 : 0);
}

void measureText(const CNewMenu& menu, MenuMeasureItemRecord& record, bool bar, MeasureKind kind) {
    const MenuSystemValues& values = menuSystemValues();
    QString text = record.itemData->text;
    // Only the classic look measures the TAB itself; the others keep room
    // for the accelerator as three characters.
    if (kind != MeasureKind::Classic)
        text.replace(u'\t', QStringLiteral("nnn"));
    const QFontMetrics metrics(MenuItemFont(isDefaultItem(record)));
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    const QSize icon = menu.iconSize();

    if (bar) {
        int width = textWidth;
        if (text.contains(u'&'))
            width -= kind == MeasureKind::XP ? 6 : values.menuCheckWidth / 2;
        record.itemWidth = width;
    } else if (kind == MeasureKind::XP) {
        record.itemWidth = textWidth + icon.width() + values.menuHeight / 2 + 6;
    } else {
        record.itemWidth = textWidth + 2 * icon.width() + 2;
    }

    switch (kind) {
        case MeasureKind::Classic:
            record.itemHeight = std::max({icon.height() + 4, values.menuHeight, textHeight});
            break;
        case MeasureKind::Gradient:
            record.itemHeight = std::max({icon.height() + 6, values.menuHeight, textHeight});
            break;
        case MeasureKind::XP: {
            const int height =
                values.menuHeight > icon.height() + 8 ? values.menuHeight : icon.height() + 7;
            record.itemHeight = std::max(height, textHeight);
            break;
        }
    }
}

void measure(CNewMenu& menu, MenuMeasureItemRecord& record, bool bar, MeasureKind kind);

// A window command is as wide as the widest of it and the next item with a
// command, which is measured the same way (so a run of window commands
// takes the widest of the run), and one menu row high.
void widenWindowCommand(CNewMenu& menu, MenuMeasureItemRecord& record, bool bar, MeasureKind kind) {
    const std::vector<CNewMenuItemData*> entries = menu.itemData();
    const auto self = std::find(entries.begin(), entries.end(), record.itemData);
    if (self != entries.end()) {
        const auto next = std::find_if(std::next(self), entries.end(), [](const auto* entry) {
            return entry && entry->command != 0;
        });
        if (next != entries.end()) {
            MenuMeasureItemRecord nextRecord;
            nextRecord.itemData = *next;
            nextRecord.menu = record.menu;
            measure(menu, nextRecord, bar, kind);
            record.itemWidth = std::max(record.itemWidth, nextRecord.itemWidth);
        }
    }
    record.itemHeight = menuSystemValues().menuHeight;
}

void measure(CNewMenu& menu, MenuMeasureItemRecord& record, bool bar, MeasureKind kind) {
    if (!record.itemData)
        return;
    const CNewMenuItemData& data = *record.itemData;
    if (data.isSeparator()) {
        measureSeparator(data, record);
        return;
    }
    measureText(menu, record, bar, kind);
    if (isWindowCommand(data.command))
        widenWindowCommand(menu, record, bar, kind);
}

}  // namespace

void MeasureItemClassic(CNewMenu& menu, MenuMeasureItemRecord& record, bool bar) {
    measure(menu, record, bar, MeasureKind::Classic);
}

void MeasureItemGradient(CNewMenu& menu, MenuMeasureItemRecord& record, bool bar) {
    measure(menu, record, bar, MeasureKind::Gradient);
}

void MeasureItemXP(CNewMenu& menu, MenuMeasureItemRecord& record, bool bar) {
    measure(menu, record, bar, MeasureKind::XP);
}
