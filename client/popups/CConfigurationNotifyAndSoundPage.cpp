#include "client/popups/CConfigurationNotifyAndSoundPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "controls/DialogUnits.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientSettings.h"
#include "platform/Prompt.h"

namespace {

using Page = CConfigurationNotifyAndSoundPage;

const QString kDefaultPopupSeconds = QStringLiteral("5");
const QString kPopupSecondsKey = QStringLiteral("POPUP_WND_SHOW_SECOND");

// One check box of the page: its id, its key, the value assumed when the
// key is absent, its text and its place (dialog units) on the page. The
// order is the order the keys are written.
struct Switch {
    int id;
    const char* key;
    bool defaultValue;
    const char* text;
    int top;
};

constexpr int kSwitchLeft = 14;
constexpr int kSwitchWidth = 226;
constexpr int kSwitchHeight = 10;

constexpr std::array<Switch, Page::kSwitchCount> kSwitches = {{
    {Page::kIdLoginAlarm, "USE_LOGIN_ALARM", true,
     "내목록내의 내부서 사용자가 로그인하면 알려주기", 16},
    {Page::kIdLoginAlarmOther, "USE_LOGIN_ALARM_OTHER", true,
     "내목록내의 내부서 외 사용자가 로그인하면 알려주기", 29},
    {Page::kIdNoWhisperSound, "NOT_USE_WHISPER_SOUND", false,
     "대화 요청을 알려줄 때 소리 출력하지 않음", 109},
    {Page::kIdNoFileSound, "NOT_USE_RCV_FILE_SOUND", false,
     "새 파일 수신을 알려줄 때 소리 출력하지 않음", 135},
    {Page::kIdNoMessageSound, "NOT_USE_RCV_MESSAGE_SOUND", false,
     "새 쪽지 수신을 알려줄 때 소리 출력하지 않음", 122},
    {Page::kIdNoGroupMessageSound, "NOT_USE_RCV_GROUP_MESSAGE_SOUND", false,
     "새 동보 메시지 수신을 알려줄 때 소리 출력하지 않음", 161},
    {Page::kIdNoReadConfirmSound, "NOT_USE_MF_READ_CONFIRM_SOUND", false,
     "수신확인을 체크하여 전송한 쪽지나 파일을 수신자가 읽었을 때 소리 출력하지 않음", 148},
    {Page::kIdNoMyListLoginSound, "NOT_USE_MY_LIST_LOGIN_SOUND", false,
     "내목록내의 사용자 접속을 알려줄 때 소리 출력하지 않음", 96},
}};
constexpr std::size_t kLoginAlarm = 0;
constexpr std::size_t kLoginAlarmOther = 1;
constexpr std::size_t kNoMyListLoginSound = 7;

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

QString Section() {
    return QString::fromLatin1(settings::kMessengerAppInfo);
}

// The leading decimal number of a text, 0 when it has none.
int LeadingNumber(const QString& text) {
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        if (value < 1000000)
            value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

}  // namespace

CConfigurationNotifyAndSoundPage::CConfigurationNotifyAndSoundPage(QWidget* parent)
    : CConfigurationPageBase(kTemplateId, parent) {
    BuildControls();
}

void CConfigurationNotifyAndSoundPage::BuildControls() {
    const DialogUnits units = DialogUnits::SetDialogFont(*this, Utf8("굴림"));
    resize(units.rect(0, 0, 246, 264).size());
    AddSectionHeader(units, 0, Utf8("알림"), 3, 30);
    auto* secondsText = new QLabel(
        Utf8("쪽지수신이나 파일수신 알림창, 로그인 알림창, 대화 알림창이 보이는 시간을 "
             "지정합니다."),
        this);
    secondsText->setWordWrap(true);
    secondsText->setGeometry(units.rect(14, 43, 226, 18));
    m_secondsEdit = new QLineEdit(this);
    m_secondsEdit->setObjectName(QString::number(kIdPopupSeconds));
    m_secondsEdit->setAlignment(Qt::AlignCenter);
    m_secondsEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    m_secondsEdit->setGeometry(units.rect(14, 63, 30, 12));
    auto* secondsUnit = new QLabel(Utf8("초"), this);
    secondsUnit->setGeometry(units.rect(48, 65, 12, 9));
    AddSectionHeader(units, 0, Utf8("소리"), 83, 30);

    for (const Switch& entry : kSwitches) {
        auto* box = new QCheckBox(Utf8(entry.text), this);
        box->setObjectName(QString::number(entry.id));
        box->setToolTip(box->text());
        box->setGeometry(units.rect(kSwitchLeft, entry.top, kSwitchWidth, kSwitchHeight));
        if (entry.id == kIdLoginAlarm || entry.id == kIdLoginAlarmOther)
            connect(box, &QCheckBox::clicked, this, &CConfigurationNotifyAndSoundPage::OnLoginAlarm);
        else
            connect(box, &QCheckBox::clicked, this, &CConfigurationNotifyAndSoundPage::NotifyModified);
    }
    connect(m_secondsEdit, &QLineEdit::textEdited, this,
            &CConfigurationNotifyAndSoundPage::NotifyModified);
}

QCheckBox& CConfigurationNotifyAndSoundPage::CheckBox(int id) const {
    return *findChild<QCheckBox*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void CConfigurationNotifyAndSoundPage::OnInitialUpdate() {
    CConfigurationPageBase::OnInitialUpdate();
    const CIniReader settingsFile = ClientSettingsReader();
    for (std::size_t i = 0; i < kSwitches.size(); ++i)
        m_switches[i] = settingsFile.GetBool(Section(), QString::fromLatin1(kSwitches[i].key),
                                             kSwitches[i].defaultValue);
    m_strPopupSeconds = settingsFile.GetString(Section(), kPopupSecondsKey, QString());
    if (m_strPopupSeconds.isEmpty())
        m_strPopupSeconds = kDefaultPopupSeconds;
    PushControls();
    UpdateLoginSoundState();
}

void CConfigurationNotifyAndSoundPage::PullControls() {
    for (std::size_t i = 0; i < kSwitches.size(); ++i)
        m_switches[i] = CheckBox(kSwitches[i].id).isChecked();
    m_strPopupSeconds = m_secondsEdit->text();
}

void CConfigurationNotifyAndSoundPage::PushControls() {
    for (std::size_t i = 0; i < kSwitches.size(); ++i)
        CheckBox(kSwitches[i].id).setChecked(m_switches[i]);
    m_secondsEdit->setText(m_strPopupSeconds);
}

// Without any login announcement there is no login sound to play: the
// switch shows that, ticked and disabled, and gets its own value back when
// an announcement is on again.
void CConfigurationNotifyAndSoundPage::UpdateLoginSoundState() {
    PullControls();
    const bool announcing = m_switches[kLoginAlarm] || m_switches[kLoginAlarmOther];
    if (!announcing)
        m_switches[kNoMyListLoginSound] = true;
    CheckBox(kIdNoMyListLoginSound).setEnabled(announcing);
    PushControls();
}

void CConfigurationNotifyAndSoundPage::OnLoginAlarm() {
    UpdateLoginSoundState();
    NotifyModified();
}

bool CConfigurationNotifyAndSoundPage::IsModified() const {
    const CIniReader settingsFile = ClientSettingsReader();
    if (settingsFile.GetString(Section(), kPopupSecondsKey, QString()) != m_secondsEdit->text())
        return true;
    for (const Switch& entry : kSwitches) {
        const bool stored =
            settingsFile.GetBool(Section(), QString::fromLatin1(entry.key), entry.defaultValue);
        if (stored != CheckBox(entry.id).isChecked())
            return true;
    }
    return false;
}

bool CConfigurationNotifyAndSoundPage::AcceptPopupSeconds() {
    const int seconds = LeadingNumber(m_strPopupSeconds);
    if (seconds >= kMinPopupSeconds && seconds <= kMaxPopupSeconds)
        return true;
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = Utf8("알림창 시간설정 값은 %1초에서 %2초 사이의 값을 지정하셔야 합니다.\r\n"
                        "확인을 누르시면 기본값 '%3'으로 자동 설정합니다.")
                       .arg(kMinPopupSeconds)
                       .arg(kMaxPopupSeconds)
                       .arg(kDefaultPopupSeconds);
    request.icon = platform::PromptIcon::Error;
    request.buttons = platform::PromptButtons::YesNo;
    request.owner = this;
    if (platform::prompt().ask(request) != platform::PromptAnswer::Yes)
        return false;
    m_strPopupSeconds = kDefaultPopupSeconds;
    m_secondsEdit->setText(m_strPopupSeconds);
    return true;
}

bool CConfigurationNotifyAndSoundPage::Save() {
    PullControls();
    if (!AcceptPopupSeconds())
        return false;
    const CIniWriter settingsFile = ClientSettingsWriter();
    for (std::size_t i = 0; i < kSwitches.size(); ++i)
        settingsFile.WriteBool(Section(), QString::fromLatin1(kSwitches[i].key), m_switches[i]);
    settingsFile.WriteString(Section(), kPopupSecondsKey, m_strPopupSeconds);
    return true;
}
