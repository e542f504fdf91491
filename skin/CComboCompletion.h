#pragma once
// An editable combo box that completes what the user types from the items of
// its list (see ComboCompletionRule.h), after each change the user makes to
// the text. Delete and Backspace leave the text as the user made it; the next
// other key turns completion on again. Qt's own completer is not used: its
// rule differs.
//
// User-interface thread only.

#include <QComboBox>

class CComboCompletion : public QComboBox {
public:
    explicit CComboCompletion(QWidget* parent = nullptr);
    ~CComboCompletion() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnEditUpdate();

private:
    bool m_bComplete = true;
};
