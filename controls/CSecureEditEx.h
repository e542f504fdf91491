#pragma once
// The password field of the login page. Its own text is only "*", one per
// character; the characters themselves live masked in MaskedPasswordCells.
// Every change of the text is read back as an insertion before or a removal
// at the caret, so the field never has a selection: typed or pasted text is
// always an insertion at the caret. Shift+Home and Shift+End empty the field.
// Text composed by an input method shows as "*" while it is composed.
//
// User-interface thread only.

#include <QLineEdit>
#include <QString>

#include "controls/MaskedPasswordCells.h"

class CSecureEditEx : public QLineEdit {
public:
    explicit CSecureEditEx(QWidget* parent = nullptr);
    ~CSecureEditEx() override;

    // A null or empty text empties the field.
    void SetText(const QString& text);
    QString GetText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void OnTextChanged(const QString& newText);
    void ShowStoredCharacters(int caret);
    void EmptyField();
    void CollapseSelection();

    MaskedPasswordCells m_cells;
    int m_nShownLength = 0;
};
