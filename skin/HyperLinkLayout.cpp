#include "skin/HyperLinkLayout.h"

#include <algorithm>

namespace skin {

HyperLinkLayout layoutHyperLink(const HyperLinkLayoutInput& input) {
    HyperLinkLayout layout;
    const int b = input.border;
    const int lines = int(input.lineWidths.size());
    for (int width : input.lineWidths)
        layout.widestLine = std::max(layout.widestLine, width);

    const int textRows = lines == 0 ? input.textHeight + 2 : lines * (input.textHeight + 3);
    const int height = b * 2 + std::max(textRows, input.slotIcon.height() + 2);
    int width = b * 2 + layout.widestLine + 3;
    if (input.leftRoom || input.lockInPosition)
        width += 3 + input.slotIcon.width();
    if (input.rightRoom || input.lockInPosition)
        width += 3 + input.slotIcon.width();
    layout.size = QSize(width, height);

    const int centring =
        input.lockInPosition ? (input.slotIcon.width() - input.stateIcon.width()) / 2 : 0;
    layout.iconY = (height - input.stateIcon.height()) / 2;
    layout.leftIconX = b + 1 + centring;
    layout.textX =
        input.lockInPosition || input.leftIconDrawn ? b + input.slotIcon.width() + 4 : b + 1;
    layout.rightIconX = layout.textX + layout.widestLine + 3 + centring;
    layout.linePitch = input.textHeight + 2;
    layout.firstLineY = std::max(0, (height - lines * layout.linePitch - 1) / 2);
    return layout;
}

}  // namespace skin
