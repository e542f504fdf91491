#include "controls/CSecureEditEx.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

CSecureEditEx::CSecureEditEx(QWidget* parent) : QLineEdit(parent) {
    // Input methods must neither learn nor suggest from a password.
    setInputMethodHints(inputMethodHints() | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    connect(this, &QLineEdit::textChanged, this, &CSecureEditEx::OnTextChanged);
}

CSecureEditEx::~CSecureEditEx() = default;

void CSecureEditEx::SetText(const QString& text) {
    m_cells.Assign(text);
    m_nShownLength = m_cells.Size();
    setText(QString(m_nShownLength, QLatin1Char('*')));
}

QString CSecureEditEx::GetText() const {
    return m_cells.PlainText();
}

void CSecureEditEx::OnTextChanged(const QString& newText) {
    const int newLength = int(newText.size());
    // Also where the rewrite below ends. A change that kept the length
    // cannot be read back; it is only kept from showing.
    if (newLength == m_nShownLength) {
        if (newText.count(QLatin1Char('*')) != newLength)
            ShowStoredCharacters(cursorPosition());
        return;
    }
    const int caret = cursorPosition();
    const int difference = newLength - m_nShownLength;
    if (difference < 0) {
        m_cells.Remove(caret, -difference);
    } else {
        const int start = caret - difference;
        if (start >= 0)
            m_cells.Insert(start, QStringView(newText).mid(start, difference));
    }
    ShowStoredCharacters(caret);
}

// One "*" per stored character, even when a change did not fit the cells, so
// that the field never shows what was typed.
void CSecureEditEx::ShowStoredCharacters(int caret) {
    m_nShownLength = m_cells.Size();
    setText(QString(m_nShownLength, QLatin1Char('*')));
    setCursorPosition(qMin(caret, m_nShownLength));
}

void CSecureEditEx::EmptyField() {
    m_cells.Clear();
    m_nShownLength = 0;
    setText(QString());
    setCursorPosition(0);
}

void CSecureEditEx::CollapseSelection() {
    if (hasSelectedText())
        setCursorPosition(selectionStart());
}

void CSecureEditEx::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) &&
        (event->modifiers() & Qt::ShiftModifier))
        EmptyField();
    QLineEdit::keyPressEvent(event);
    CollapseSelection();
}

void CSecureEditEx::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    CollapseSelection();
}

// A syllable being composed is shown by the edit itself, outside its text:
// it is shown as "*" as well. What is committed goes into the text first, in
// an event of its own, so that rewriting the text does not drop the next
// syllable's composition. Text an input method would replace around the
// caret is only "*": a commit is always an insertion at the caret, and only
// a plain deletion of that text is let through.
void CSecureEditEx::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    const QString preedit = event->preeditString();
    const bool deletesOnly = commit.isEmpty() && event->replacementLength() != 0;
    if (deletesOnly) {
        QInputMethodEvent deletion;
        deletion.setCommitString(QString(), event->replacementStart(), event->replacementLength());
        QLineEdit::inputMethodEvent(&deletion);
    } else if (!commit.isEmpty()) {
        QInputMethodEvent committed;
        committed.setCommitString(commit);
        QLineEdit::inputMethodEvent(&committed);
    }
    if (!preedit.isEmpty() || (commit.isEmpty() && !deletesOnly)) {
        QInputMethodEvent composing(QString(preedit.size(), QLatin1Char('*')), event->attributes());
        QLineEdit::inputMethodEvent(&composing);
    }
    CollapseSelection();
}

void CSecureEditEx::mouseMoveEvent(QMouseEvent* event) {
    QLineEdit::mouseMoveEvent(event);
    CollapseSelection();
}

void CSecureEditEx::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    CollapseSelection();
}

void CSecureEditEx::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    CollapseSelection();
}

void CSecureEditEx::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    CollapseSelection();
}
