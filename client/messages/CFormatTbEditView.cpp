#include "client/messages/CFormatTbEditView.h"

#include <QComboBox>
#include <QKeyEvent>

#include "controls/CRichEditCtrlEx.h"

CFormatTbEditView::CFormatTbEditView(QWidget* parent)
    : QWidget(parent), m_edit(new CRichEditCtrlEx(this)), m_bar(nullptr) {
    m_edit->Create(this, CRichEditCtrlEx::kNoteEditorControlId);
    m_edit->setFrameShape(QFrame::StyledPanel);
    m_edit->LoadFontInfo();
    m_bar = new CFontFormatToolBar(*this, this);
    // The bar follows the text once the change is done, as the idle-time
    // update of a toolbar does: in the middle of a document's change its
    // blocks cannot be read.
    const auto follow = [this] { ScheduleToolbarUpdate(); };
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, follow);
    connect(m_edit, &QTextEdit::selectionChanged, this, follow);
    connect(m_edit, &QTextEdit::currentCharFormatChanged, this, follow);
}

CFormatTbEditView::~CFormatTbEditView() = default;

void CFormatTbEditView::ScheduleToolbarUpdate() {
    if (m_bUpdatePending)
        return;
    m_bUpdatePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_bUpdatePending = false;
            m_bar->OnUpdateCmdUI();
        },
        Qt::QueuedConnection);
}

void CFormatTbEditView::EnableEditing(bool enable) {
    m_edit->setEnabled(enable);
    m_bar->setEnabled(enable);
    m_bar->FaceBox().setEnabled(enable);
    m_bar->SizeBox().setEnabled(enable);
}

bool CFormatTbEditView::OnToolbarNotify(int code, ToolbarCharFormat& format) {
    return m_edit->OnFormatToolbarNotify(code, format);
}

void CFormatTbEditView::OnToolbarReturn() {
    m_edit->OnFormatToolbarReturn();
}

void CFormatTbEditView::OnToolbarCommand(int command) {
    m_edit->OnCommand(command);
}

std::optional<int> CFormatTbEditView::ToolbarCheckState(int command) const {
    return m_edit->GetCommandCheckState(command);
}

void CFormatTbEditView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_bar->setGeometry(0, 0, width(), kToolbarHeight);
    m_edit->setGeometry(0, kToolbarHeight, width(), std::max(height() - kToolbarHeight, 0));
}

void CFormatTbEditView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
