#pragma once
// The modal question asked before a note or a file goes to every member of
// a group ("단체 쪽지 전송" / "단체 파일 전송"): the chosen group alone or
// with all its sub-groups, and whether online and offline members receive
// it. The answers are kept in the settings file (MessengerAppInfo) and
// offered again next time; a cancelled dialog writes nothing.
//
// Threads: user-interface thread only.

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CSendFAMSetupDlg : public QDialog {
public:
    static constexpr const char* kAllGroupKey = "SEND_MF_ALL_GROUP";
    static constexpr const char* kOnlineUserKey = "SEND_MF_ONLINE_USER";
    static constexpr const char* kOfflineUserKey = "SEND_MF_OFFLINE_USER";

    // `note`: a group note; otherwise a group file.
    explicit CSendFAMSetupDlg(bool note, QWidget* parent = nullptr);

    int DoModal() { return exec(); }
    // As chosen when the dialog closed with Accepted.
    void GetOptions(bool& online, bool& offline, bool& allSubGroups) const;

    // The steps of the dialog, also for checks: the set-up from the settings
    // and the OK step (command 1).
    void OnInitDialog();
    void OnOK();
    void accept() override { OnOK(); }

    QString PromptText() const;
    QRadioButton& SelectedGroupOnlyButton() const { return *m_selectedOnlyButton; }
    QRadioButton& AllSubGroupsButton() const { return *m_allSubGroupsButton; }
    QCheckBox& OnlineBox() const { return *m_onlineBox; }
    QCheckBox& OfflineBox() const { return *m_offlineBox; }
    QPushButton& OkButton() const { return *m_okButton; }
    QPushButton& CancelButton() const { return *m_cancelButton; }

private:
    void BuildControls();

    int m_nAllSubGroups = 0;
    int m_nOnline = 0;
    int m_nOffline = 0;
    bool m_bNote;
    QLabel* m_promptLabel = nullptr;
    QGroupBox* m_groupBox = nullptr;
    QRadioButton* m_selectedOnlyButton = nullptr;
    QRadioButton* m_allSubGroupsButton = nullptr;
    QCheckBox* m_onlineBox = nullptr;
    QCheckBox* m_offlineBox = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
