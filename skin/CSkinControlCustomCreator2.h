#pragma once
// Makes the window of a caller-side skin control whose class is T, for
// a common control (edits, lists, combo boxes).
// User-interface thread only.

#include <QString>
#include <QWidget>

#include "skin/SkinControlCreation.h"

template <class T>
class CSkinControlCustomCreator2 : public T {
public:
    static constexpr bool kCreatesWindow = true;

    // Puts the control into parent, shown when the style says so.
    bool CreateSkinControl(unsigned style, QWidget* parent, int id) {
        if (!skin::createChildControl(*this, style, parent))
            return false;
        m_nControlId = id;
        m_bCreated = true;
        return true;
    }
    bool IsSkinControlCreated() const { return m_bCreated; }
    int GetControlId() const { return m_nControlId; }

private:
    int m_nControlId = 0;
    bool m_bCreated = false;
};
