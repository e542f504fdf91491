#pragma once
// The options page "기본": automatic login and start at login, what a
// double-click on a user in the trees does, how the trees sort, after how
// many idle minutes the user shows as away, the two messenger-server
// addresses with their port and a connection test, how often the login page
// retries a lost connection, and how transparent chat windows are.
//
// Server and port go to "MessengerServerInfo", everything else to
// "MessengerAppInfo" of the settings file, read and written at the moment of
// use; the addresses ever used are the registry value "ServerList". The
// start-at-login entry follows its box at the click, not on Apply. On Save
// the page also hands its values to the running main window (when one is
// installed as GeneralOptionsTarget). A changed address or port is used at
// the next login.
//
// User-interface thread only.

#include <QString>

#include "client/popups/CConfigurationPageBase.h"
#include "client/popups/ServerConnectionCheck.h"

class CComboCompletion;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

class CConfigurationDefaultPage final : public CConfigurationPageBase {
public:
    static constexpr int kTemplateId = 101;
    // Window ids of the controls, also their object names.
    static constexpr int kIdPort = 1060;
    static constexpr int kIdHookTime = 1062;
    static constexpr int kIdSortDefault = 1064;
    static constexpr int kIdSortOnlineFirst = 1065;
    static constexpr int kIdServer = 1095;
    static constexpr int kIdDoubleClick = 1097;
    static constexpr int kIdSubServer = 1098;
    static constexpr int kIdTestConnection = 1130;
    static constexpr int kIdAutoLogin = 1174;
    static constexpr int kIdAutoExecute = 1185;
    static constexpr int kIdStatusLabel = 1194;
    static constexpr int kIdStatusEdit = 1191;
    static constexpr int kIdServerLabel = 1199;
    static constexpr int kIdPortLabel = 1200;
    static constexpr int kIdNetworkHeader = 1201;
    static constexpr int kIdNetworkLine = 1202;
    static constexpr int kIdSubServerLabel = 1203;
    static constexpr int kIdReconnectCount = 1228;
    static constexpr int kIdReconnectLabel = 1229;
    static constexpr int kIdTransparency = 1268;

    static constexpr int kMaxTransparency = 250;

    explicit CConfigurationDefaultPage(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    bool IsModified() const override;
    bool Save() override;

    // Button 1130: tries server 1, then server 2, each with the page's port.
    void OnTestConnection();
    // Check box 1185: makes or removes the start-at-login entry at once.
    void OnAutoExecute();

    QCheckBox& CheckBox(int id) const;
    QLineEdit& Edit(int id) const;
    CComboCompletion& ServerBox(int id) const;
    QComboBox& DoubleClickBox() const { return *m_doubleClickBox; }
    QComboBox& ReconnectBox() const { return *m_reconnectBox; }
    QRadioButton& SortButton(int id) const;
    QSlider& TransparencySlider() const { return *m_transparency; }
    QPushButton& TestButton() const { return *m_testButton; }
    // Whether a connection test is under way.
    bool IsTesting() const;

protected:
    void AdjustLayout() override;
    void PullControls() override;
    void PushControls() override;

private:
    void BuildControls();
    void BuildGeneralSection();
    void BuildLoginSection();
    void BuildNetworkSection();
    void BuildTransparencySection();
    void BindModifiedNotices();
    void LoadServerLists();
    void FillDoubleClickBox();
    void FillReconnectBox();
    void ApplySingleSignOn();
    bool SmsAllowed() const;
    QString SelectedActionCode() const;
    int SelectedReconnectCode() const;
    void SaveServerList();
    void SaveHookTime();
    void UpdateMainWindow() const;
    void TestNextServer();
    void OnServerChecked(ServerConnectionCheck::Result result);

    // The members the controls show, taken by PullControls.
    QString m_strPort;
    QString m_strHookTime;
    bool m_bAutoExecute = false;
    bool m_bAutoLogin = false;

    QCheckBox* m_autoLogin = nullptr;
    QCheckBox* m_autoExecute = nullptr;
    QComboBox* m_doubleClickBox = nullptr;
    QRadioButton* m_sortDefault = nullptr;
    QRadioButton* m_sortOnlineFirst = nullptr;
    QLineEdit* m_hookTime = nullptr;
    CComboCompletion* m_server = nullptr;
    CComboCompletion* m_subServer = nullptr;
    QLineEdit* m_port = nullptr;
    QPushButton* m_testButton = nullptr;
    QComboBox* m_reconnectBox = nullptr;
    QSlider* m_transparency = nullptr;

    ServerConnectionCheck m_check;
    // The servers still to try in the running test (1 and 2), in order.
    QList<int> m_serversToTest;
    int m_testingServer = 0;
    QString m_testPort;
};
