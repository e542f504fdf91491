#pragma once
// Asks the receiving user what to do with an in-chat file whose name already
// exists in the target folder: receive it over the old file, save it under
// another name (chosen in a save-file dialog), or not receive it now.
//
// Threads: the user-interface thread only.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class CTfowFileConfirmDlg final : public QDialog {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    // Window ids of the controls, also their object names.
    static constexpr int kIdText = 1254;
    static constexpr int kIdOverwrite = 1130;
    static constexpr int kIdSaveAs = 1131;

    CTfowFileConfirmDlg(QString folder, QString fileName, QWidget* parent = nullptr);

    // kIdOk or kIdCancel.
    int DoModal();
    // The save-as path, empty when the user chose to overwrite.
    QString GetResult(bool& overwrite) const;

    // Escape and the close box answer as "아니오(&N)" does.
    void reject() override;

private:
    void BuildControls();
    void OnOverwrite();
    void OnSaveAs();

    QString m_strFileName;
    QString m_strFolder;
    bool m_bOverwrite = false;
    QString m_strSaveAsPath;
    QLabel* m_textLabel = nullptr;
};
