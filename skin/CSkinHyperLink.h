#pragma once
// A link of a "link" skin element: the address (the element's "tooltip"),
// whether it is a link at all, the underline and the colours come from the
// element; a background colour that is not a colour makes it see-through.
//
// User-interface thread only.

#include "skin/CHyperLink.h"
#include "skin/CSkinControlBase.h"
#include "skin/CSkinManager.h"

class CSkinHyperLink : public CHyperLink, public CSkinControlBase {
public:
    // Child, visible, group, notify and owner-drawn.
    static constexpr unsigned kDefaultStyle = 0x5002010Du;

    CSkinHyperLink();
    ~CSkinHyperLink() override;

    bool SetSkin(const CSkinManager& manager, const QString& elementName, unsigned style, int id,
                 QWidget* parent, QWidget* owner, QString& errorText) override;

private:
    bool m_bCreated = false;
};
