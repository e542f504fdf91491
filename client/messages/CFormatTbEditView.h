#pragma once
// The note editor: the formatting bar (CFontFormatToolBar) above the rich
// text control (CRichEditCtrlEx, control id 21101) whose plain and rich
// text make the note. The bar's buttons and notifications reach the text
// control through this view; Escape never leaves it, so it closes and
// cancels nothing.
//
// User-interface thread only.

#include <QWidget>

#include "client/messages/CFontFormatToolBar.h"

class CRichEditCtrlEx;

class CFormatTbEditView : public QWidget, public FormatToolbarOwner {
public:
    static constexpr int kToolbarHeight = 28;

    explicit CFormatTbEditView(QWidget* parent = nullptr);
    ~CFormatTbEditView() override;

    CRichEditCtrlEx& TextControl() const { return *m_edit; }
    CFontFormatToolBar& FormatBar() const { return *m_bar; }
    // The text control, the bar and both of its boxes together.
    void EnableEditing(bool enable);

    // --- FormatToolbarOwner ---
    bool OnToolbarNotify(int code, ToolbarCharFormat& format) override;
    void OnToolbarReturn() override;
    void OnToolbarCommand(int command) override;
    std::optional<int> ToolbarCheckState(int command) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ScheduleToolbarUpdate();

    CRichEditCtrlEx* m_edit;
    CFontFormatToolBar* m_bar;
    bool m_bUpdatePending = false;
};
