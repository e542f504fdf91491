#pragma once
// A bitmap button with two looks, unselected and selected, each with its own
// text, tooltip and faces, made from a "b_select_button" skin element. It
// starts unselected; the owner switches the look.
//
// User-interface thread only.

#include "skin/CSkinBitmapButton.h"

class CSkinSelectBitmapButton : public CSkinBitmapButton {
public:
    CSkinSelectBitmapButton();
    ~CSkinSelectBitmapButton() override;

    bool SetSkin(const CSkinManager& manager, const QString& elementName, unsigned style, int id,
                 QWidget* parent, QWidget* owner, QString& errorText) override;

    bool IsSelected() const { return m_bSelected; }
    // Nothing happens when the state is the one shown. An empty tooltip of
    // the new state leaves the one shown before.
    void SetSelected(bool selected);

private:
    struct Look {
        QString text;
        QString toolTip;
        QString normal;
        QString down;
        QString over;
        QString focus;
        QString disabled;
    };

    bool m_bSelected = false;
    Look m_unselected;
    Look m_selected;
};
