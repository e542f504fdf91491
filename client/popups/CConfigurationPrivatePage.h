#pragma once
// The options page "개인": the user's nickname, how users are labelled in
// the contact trees and in chat windows, whether chat lines show their time,
// and the automatic answer to chat requests while away or busy, with its
// font. The labelling and the time are keys of "MessengerAppInfo", read and
// written at the moment of use; the nickname is the directory's and goes to
// the server; the answer, its two switches and its font are the user's own
// options (CUserConfigurationAgent). The nickname and the answer can be
// edited only while the user is logged in.
//
// User-interface thread only.

#include <QString>

#include "client/popups/CConfigurationPageBase.h"
#include "controls/FontChoiceDialog.h"

class CRichEditCtrlEx;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CConfigurationPrivatePage final : public CConfigurationPageBase {
public:
    static constexpr int kTemplateId = 413;
    // Window ids of the controls, also their object names.
    static constexpr int kIdNickName = 1096;
    static constexpr int kIdBusySwitch = 1189;
    static constexpr int kIdAwaySwitch = 1195;
    static constexpr int kIdFont = 1130;
    static constexpr int kIdAbsenceArea = 1253;
    static constexpr int kIdAbsenceEditor = 21088;
    static constexpr int kIdTimeMethod = 1267;
    // The tree labels, in the order of their codes 0 to 3.
    static constexpr int kIdTreeBasic = 1206;
    static constexpr int kIdTreeBasicNick = 1066;
    static constexpr int kIdTreeNickBasic = 1207;
    static constexpr int kIdTreeNick = 1208;
    // The chat labels.
    static constexpr int kIdChatName = 1209;
    static constexpr int kIdChatNameNick = 1067;
    static constexpr int kIdChatNickName = 1210;
    static constexpr int kIdChatNick = 1211;
    static constexpr int kIdChatNameDept = 1212;
    static constexpr int kIdChatNameDeptNick = 1068;
    static constexpr int kIdChatNickNameDept = 1213;

    static constexpr int kMaxNickNameLength = 120;
    static constexpr int kMaxAbsenceLength = 400;
    static constexpr int kMaxFontPoints = 16;

    explicit CConfigurationPrivatePage(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    bool IsModified() const override;
    bool Save() override;

    // How OnFont asks for a font (the font dialog unless set).
    void SetFontChooser(FontChooser chooser) { m_fontChooser = std::move(chooser); }

    QLineEdit& NickNameEdit() const { return *m_nickNameEdit; }
    CRichEditCtrlEx& AbsenceEditor() const { return *m_absenceEditor; }
    QPushButton& FontButton() const { return *m_fontButton; }
    // A radio button or check box of the page by its id.
    QAbstractButton& Button(int id) const;

protected:
    void AdjustLayout() override;
    void PullControls() override;
    void PushControls() override;

private:
    void BuildControls();
    void LoadAbsenceAnswer();
    void OnAbsenceOption();
    void OnFont();
    void OnControlChanged();
    void UpdateAbsenceEditing();
    // The code of the selected radio button of a group, fallback when none.
    int SelectedCode(const QButtonGroup& group, int fallback) const;
    bool RefuseLongNickName();

    QString m_strNickName;
    bool m_bAwaySwitch = false;
    bool m_bBusySwitch = false;
    QString m_strLoadedNickName;
    bool m_bLoading = false;

    QLineEdit* m_nickNameEdit = nullptr;
    QCheckBox* m_busySwitchBox = nullptr;
    QCheckBox* m_awaySwitchBox = nullptr;
    QPushButton* m_fontButton = nullptr;
    QLabel* m_absenceArea = nullptr;
    CRichEditCtrlEx* m_absenceEditor = nullptr;
    QButtonGroup* m_treeGroup = nullptr;
    QButtonGroup* m_chatGroup = nullptr;
    FontChooser m_fontChooser;
};
