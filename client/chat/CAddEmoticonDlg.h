#pragma once
// The dialog that adds a custom emoticon: a bitmap file of at most 12288
// bytes and a shortcut of at most 5 bytes of code page 949 text. It refuses
// a shortcut that a built-in emoticon uses or that is only white space, and
// asks before a custom emoticon's shortcut is given a new picture. The
// shortcut is returned exactly as typed.
//
// User-interface thread only; boxes go through platform::prompt().

#include <QDialog>
#include <QString>

class CEmoticonManager;
class QLineEdit;
class QPushButton;

class CAddEmoticonDlg : public QDialog {
public:
    static constexpr qint64 kMaxPictureBytes = 12288;
    static constexpr int kMaxShortcutBytes = 5;

    CAddEmoticonDlg(const CEmoticonManager& manager, QWidget* parent);

    // (shortcut, picture path), once the dialog ended with Accepted.
    std::pair<QString, QString> GetInput() const { return {m_shortcut, m_path}; }

    // What the browse button does with the chosen file: takes it when it
    // opens and is small enough, else says why and keeps the previous path.
    void TakeChosenPicture(const QString& path);

    QLineEdit& PathEdit() const { return *m_pPathEdit; }
    QLineEdit& ShortcutEdit() const { return *m_pShortcutEdit; }
    QPushButton& AddButton() const { return *m_pAddButton; }

    void accept() override;

private:
    void OnBrowse();
    void OnShortcutEdited();
    void UpdateAddButton();
    void ShowBox(const char* text) const;

    const CEmoticonManager& m_manager;
    QString m_shortcut;
    QString m_path;
    QLineEdit* m_pPathEdit = nullptr;
    QLineEdit* m_pShortcutEdit = nullptr;
    QPushButton* m_pAddButton = nullptr;
};
