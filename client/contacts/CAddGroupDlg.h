#pragma once
// The modal question for the name of a new buddy group ("새그룹 추가").
// "확인(&O)" is enabled only while the edit holds a name; leading blanks
// leave the edit as they are typed. The name it answers is clean (see
// GroupNameRule.h); the empty name and the reserved name of the
// own-department group are refused with a box and the dialog stays open.
//
// Threads: user-interface thread only.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class CAddGroupDlg : public QDialog {
public:
    static constexpr int kIdName = 1073;

    explicit CAddGroupDlg(QWidget* parent = nullptr);

    int DoModal() { return exec(); }
    // The clean name; after IDOK the name to create.
    QString GroupName() const { return m_strGroupName; }

    // The steps of the dialog, also for checks.
    void OnNameChanged();
    // "확인(&O)": ends with Accepted for a name that may be created.
    void OnOK();
    void accept() override { OnOK(); }

    QLineEdit& NameEdit() const { return *m_nameEdit; }
    QPushButton& OkButton() const { return *m_okButton; }
    QPushButton& CancelButton() const { return *m_cancelButton; }

private:
    void BuildControls();
    void ShowError(const QString& text);

    QString m_strGroupName;
    QLabel* m_promptLabel = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
