#include "skin/CComboCompletion.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "skin/ComboCompletionRule.h"

CComboCompletion::CComboCompletion(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    // Keys reach the edit field, or the combo box that passes them on.
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CComboCompletion::OnEditUpdate);
}

CComboCompletion::~CComboCompletion() = default;

bool CComboCompletion::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        m_bComplete = key != Qt::Key_Delete && key != Qt::Key_Backspace;
    }
    return QComboBox::eventFilter(watched, event);
}

void CComboCompletion::OnEditUpdate() {
    if (!m_bComplete || count() == 0)
        return;
    QLineEdit* edit = lineEdit();
    const QString typed = edit->text();
    int start = edit->cursorPosition();
    int end = start;
    if (edit->hasSelectedText()) {
        start = edit->selectionStart();
        end = edit->selectionEnd();
    }
    const ComboCompletion completion =
        CompleteComboText(*model(), modelColumn(), typed, start, end);
    // Choosing the item shows its whole text; the field then gets the
    // completed text and its selection.
    if (completion.index >= 0)
        setCurrentIndex(completion.index);
    edit->setText(completion.text);
    if (completion.selectionStart == completion.selectionEnd)
        edit->setCursorPosition(completion.selectionStart);
    else
        edit->setSelection(completion.selectionStart,
                           completion.selectionEnd - completion.selectionStart);
}
