#include "client/contacts/CSendFAMSetupDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "controls/DialogUnits.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientSettings.h"
#include "core/SettingsKeys.h"
#include "platform/Prompt.h"

namespace {

const QString kNoteCaption = QStringLiteral("단체 쪽지 전송");
const QString kFileCaption = QStringLiteral("단체 파일 전송");
const QString kNotePrompt = QStringLiteral("쪽지를 전송하시려는 대상 이용자를 선택하여 주세요!");
const QString kFilePrompt = QStringLiteral("파일을 전송하시려는 대상 이용자를 선택하여 주세요!");
const QString kSelectedOnlyText = QStringLiteral("선택된 그룹만을 포함합니다.");
const QString kAllSubGroupsText = QStringLiteral("선택된 그룹 및 하위의 모든 그룹을 포함합니다.");
const QString kOnlineText = QStringLiteral("온라인 이용자");
const QString kOfflineText = QStringLiteral("오프라인 이용자");
const QString kOkText = QStringLiteral("확인(&O)");
const QString kCancelText = QStringLiteral("취소(&C)");
const QString kNoMembersText =
    QStringLiteral("온라인 이용자 혹은 오프라인 이용자 중에서 최소 하나는 선택하셔야 합니다.");

QString appInfo() {
    return QString::fromLatin1(settings::kMessengerAppInfo);
}

}  // namespace

CSendFAMSetupDlg::CSendFAMSetupDlg(bool note, QWidget* parent) : QDialog(parent), m_bNote(note) {
    BuildControls();
    OnInitDialog();
}

void CSendFAMSetupDlg::BuildControls() {
    const DialogUnits units = DialogUnits::SetDialogFont(*this, QStringLiteral("돋움"));
    setFixedSize(units.rect(0, 0, 195, 98).size());

    m_promptLabel = new QLabel(this);
    m_promptLabel->setObjectName(QStringLiteral("1005"));
    m_promptLabel->setGeometry(units.rect(7, 7, 181, 9));

    m_groupBox = new QGroupBox(this);
    m_groupBox->setGeometry(units.rect(7, 18, 181, 36));
    // Relative to the group box, which holds the two choices apart from the
    // check boxes.
    m_selectedOnlyButton = new QRadioButton(kSelectedOnlyText, m_groupBox);
    m_selectedOnlyButton->setObjectName(QStringLiteral("1064"));
    m_selectedOnlyButton->setGeometry(units.rect(7, 8, 167, 10));
    m_allSubGroupsButton = new QRadioButton(kAllSubGroupsText, m_groupBox);
    m_allSubGroupsButton->setObjectName(QStringLiteral("1065"));
    m_allSubGroupsButton->setGeometry(units.rect(7, 21, 167, 10));

    m_onlineBox = new QCheckBox(kOnlineText, this);
    m_onlineBox->setObjectName(QStringLiteral("1188"));
    m_onlineBox->setGeometry(units.rect(14, 59, 80, 10));
    m_offlineBox = new QCheckBox(kOfflineText, this);
    m_offlineBox->setObjectName(QStringLiteral("1189"));
    m_offlineBox->setGeometry(units.rect(100, 59, 84, 10));

    m_okButton = new QPushButton(kOkText, this);
    m_okButton->setDefault(true);
    m_okButton->setGeometry(units.rect(84, 77, 50, 14));
    connect(m_okButton, &QPushButton::clicked, this, &CSendFAMSetupDlg::OnOK);
    m_cancelButton = new QPushButton(kCancelText, this);
    m_cancelButton->setAutoDefault(false);
    m_cancelButton->setGeometry(units.rect(138, 77, 50, 14));
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void CSendFAMSetupDlg::OnInitDialog() {
    setWindowTitle(m_bNote ? kNoteCaption : kFileCaption);
    m_promptLabel->setText(m_bNote ? kNotePrompt : kFilePrompt);
    const CIniReader reader = ClientSettingsReader();
    const bool allSubGroups = reader.GetInt(appInfo(), QString::fromLatin1(kAllGroupKey), 0) != 0;
    m_nAllSubGroups = allSubGroups ? 1 : 0;
    m_selectedOnlyButton->setChecked(!allSubGroups);
    m_allSubGroupsButton->setChecked(allSubGroups);
    m_onlineBox->setChecked(reader.GetBool(appInfo(), QString::fromLatin1(kOnlineUserKey), true));
    m_offlineBox->setChecked(reader.GetBool(appInfo(), QString::fromLatin1(kOfflineUserKey), true));
}

void CSendFAMSetupDlg::OnOK() {
    m_nOnline = m_onlineBox->isChecked() ? 1 : 0;
    m_nOffline = m_offlineBox->isChecked() ? 1 : 0;
    if (!m_nOnline && !m_nOffline) {
        platform::PromptRequest request;
        request.caption = CQuarrowMessengerApp::Instance().GetAppName();
        request.text = kNoMembersText;
        request.icon = platform::PromptIcon::Error;
        request.owner = this;
        platform::prompt().ask(request);
        return;
    }
    m_nAllSubGroups = m_selectedOnlyButton->isChecked() ? 0 : 1;
    const CIniWriter writer = ClientSettingsWriter();
    writer.WriteInt(appInfo(), QString::fromLatin1(kAllGroupKey), m_nAllSubGroups);
    writer.WriteBool(appInfo(), QString::fromLatin1(kOnlineUserKey), m_nOnline != 0);
    writer.WriteBool(appInfo(), QString::fromLatin1(kOfflineUserKey), m_nOffline != 0);
    QDialog::accept();
}

void CSendFAMSetupDlg::GetOptions(bool& online, bool& offline, bool& allSubGroups) const {
    online = m_nOnline != 0;
    offline = m_nOffline != 0;
    allSubGroups = m_nAllSubGroups != 0;
}

QString CSendFAMSetupDlg::PromptText() const {
    return m_promptLabel->text();
}
