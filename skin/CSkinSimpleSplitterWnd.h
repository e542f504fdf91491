#pragma once
// A simple splitter of a "simple_splitter_wnd" skin element: its bar
// thickness and bar pictures come from the element. Made in its parent with
// the splitter's fixed id, whatever style and id the caller passes.
//
// User-interface thread only.

#include "skin/CSimpleSplitter.h"
#include "skin/CSkinControlBase.h"
#include "skin/CSkinManager.h"

class CSkinSimpleSplitterWnd : public CSimpleSplitter, public CSkinControlBase {
public:
    CSkinSimpleSplitterWnd(int panes, unsigned orientation, int minSize, int thickness);
    ~CSkinSimpleSplitterWnd() override;

    bool SetSkin(const CSkinManager& manager, const QString& elementName, unsigned style, int id,
                 QWidget* parent, QWidget* owner, QString& errorText) override;

private:
    bool m_bCreated = false;
};
