#pragma once
// The options page "알림/소리": whether logins of users in the user's own
// list are announced, how many seconds the toast popups stay, and which
// popups play no sound. Its keys are in "MessengerAppInfo" of the settings
// file, read and written at the moment of use.
//
// User-interface thread only.

#include <array>

#include <QString>

#include "client/popups/CConfigurationPageBase.h"

class QCheckBox;
class QLineEdit;

class CConfigurationNotifyAndSoundPage final : public CConfigurationPageBase {
public:
    static constexpr int kTemplateId = 391;
    // Window ids of the controls, also their object names.
    static constexpr int kIdLoginAlarm = 1121;
    static constexpr int kIdLoginAlarmOther = 1183;
    static constexpr int kIdPopupSeconds = 1073;
    static constexpr int kIdNoMyListLoginSound = 1179;
    static constexpr int kIdNoWhisperSound = 1180;
    static constexpr int kIdNoMessageSound = 1181;
    static constexpr int kIdNoFileSound = 1182;
    static constexpr int kIdNoReadConfirmSound = 1195;
    static constexpr int kIdNoGroupMessageSound = 1184;

    static constexpr int kMinPopupSeconds = 3;
    static constexpr int kMaxPopupSeconds = 60;
    // The page's check boxes.
    static constexpr std::size_t kSwitchCount = 8;

    explicit CConfigurationNotifyAndSoundPage(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    bool IsModified() const override;
    bool Save() override;

    QCheckBox& CheckBox(int id) const;
    QLineEdit& PopupSecondsEdit() const { return *m_secondsEdit; }

protected:
    void AdjustLayout() override {}
    void PullControls() override;
    void PushControls() override;

private:
    void BuildControls();
    void UpdateLoginSoundState();
    void OnLoginAlarm();
    // Whether the seconds may be saved, "5" put in when the user agrees.
    bool AcceptPopupSeconds();

    // The check boxes' values, in the order of the page's table of switches.
    std::array<bool, kSwitchCount> m_switches{};
    QString m_strPopupSeconds;

    QLineEdit* m_secondsEdit = nullptr;
};
