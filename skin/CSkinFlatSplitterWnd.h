#pragma once
// A flat splitter of a "flat_splitter_wnd" skin element: its button
// colours, border and bar pictures come from the element. Its owner puts it
// into its window, before or after the skin is applied; until then the
// skin anchors nothing.
//
// User-interface thread only.

#include "skin/CFlatSplitterWnd.h"
#include "skin/CSkinControlBase.h"
#include "skin/CSkinManager.h"

class CSkinFlatSplitterWnd : public CFlatSplitterWnd, public CSkinControlBase {
public:
    CSkinFlatSplitterWnd(int rows, int columns);
    ~CSkinFlatSplitterWnd() override;

    // Style and id are not used: the owner makes the splitter's window.
    bool SetSkin(const CSkinManager& manager, const QString& elementName, unsigned style, int id,
                 QWidget* parent, QWidget* owner, QString& errorText) override;
};
