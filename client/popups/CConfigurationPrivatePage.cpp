#include "client/popups/CConfigurationPrivatePage.h"

#include <iterator>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

#include "controls/CRichEditCtrlEx.h"
#include "controls/DialogUnits.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUserConfigurationAgent.h"
#include "core/ClientSettings.h"
#include "platform/Prompt.h"
#include "skin/SkinColor.h"

namespace {

using Page = CConfigurationPrivatePage;

// One radio button: the code it stands for, its id, its text and its place
// (dialog units, one line high) on the page.
struct Choice {
    int code;
    int id;
    const char* text;
    int left;
    int top;
};

constexpr int kLeftColumn = 14;
constexpr int kRightColumn = 122;
constexpr int kColumnWidth = 108;
constexpr int kLineHeight = 10;

constexpr Choice kTreeChoices[] = {
    {0, Page::kIdTreeBasic, "기본 정보", kLeftColumn, 57},
    {1, Page::kIdTreeBasicNick, "기본 정보 + 대화명", kRightColumn, 57},
    {2, Page::kIdTreeNickBasic, "대화명 + 기본 정보", kLeftColumn, 68},
    {3, Page::kIdTreeNick, "대화명", kRightColumn, 68},
};
constexpr int kDefaultTreeCode = 0;
constexpr int kTreeCodeCount = static_cast<int>(std::size(kTreeChoices));

constexpr Choice kChatChoices[] = {
    {0, Page::kIdChatName, "사용자명", kLeftColumn, 98},
    {1, Page::kIdChatNameDept, "사용자명 부서명", kRightColumn, 98},
    {2, Page::kIdChatNameNick, "사용자명 (대화명)", kLeftColumn, 109},
    {3, Page::kIdChatNameDeptNick, "사용자명 부서명 (대화명)", kRightColumn, 109},
    {4, Page::kIdChatNickName, "대화명 (사용자명)", kLeftColumn, 120},
    {5, Page::kIdChatNickNameDept, "대화명 (사용자명 부서명)", kRightColumn, 120},
    {6, Page::kIdChatNick, "대화명", kLeftColumn, 131},
};
constexpr int kDefaultChatCode = 1;
constexpr int kChatCodeCount = static_cast<int>(std::size(kChatChoices));
constexpr int kTimeShown = 1;

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

QString Section() {
    return QString::fromLatin1(settings::kMessengerAppInfo);
}

QString Key(const char* key) {
    return QString::fromLatin1(key);
}

bool LoggedIn() {
    return CQuarrowMessengerApp::Instance().GetLoginState() == CQuarrowMessengerApp::kLoggedIn;
}

// The stored code of a group when it is one of the group's codes.
bool StoredCode(const CIniReader& file, const char* key, int defaultCode, int count, int& code) {
    code = file.GetInt(Section(), Key(key), defaultCode);
    return code >= 0 && code < count;
}

// Typing and pasting stop at the limit; a longer text the page was given
// (a nickname stored elsewhere) stays as it is and may still be shortened,
// so that Save can name the limit.
class MaxLengthValidator final : public QValidator {
public:
    MaxLengthValidator(const QLineEdit& edit, int limit)
        : QValidator(nullptr), m_edit(edit), m_limit(limit) {}
    State validate(QString& input, int&) const override {
        if (input.size() <= m_limit || input.size() < m_edit.text().size())
            return Acceptable;
        return Invalid;
    }

private:
    const QLineEdit& m_edit;
    int m_limit;
};

template <std::size_t N>
QButtonGroup* AddRadioGroup(QWidget& page, const DialogUnits& units, int id, const char* title,
                            int top, int height, const Choice (&choices)[N]) {
    auto* box = new QGroupBox(Utf8(title), &page);
    box->setObjectName(QString::number(id));
    box->setGeometry(units.rect(7, top, 232, height));
    auto* group = new QButtonGroup(&page);
    for (const Choice& choice : choices) {
        auto* radio = new QRadioButton(Utf8(choice.text), &page);
        radio->setObjectName(QString::number(choice.id));
        radio->setGeometry(units.rect(choice.left, choice.top, kColumnWidth, kLineHeight));
        group->addButton(radio, choice.code);
    }
    return group;
}

QCheckBox* AddCheckBox(QWidget& page, int id, const char* text, const QRect& place) {
    auto* box = new QCheckBox(Utf8(text), &page);
    box->setObjectName(QString::number(id));
    box->setGeometry(place);
    return box;
}

}  // namespace

CConfigurationPrivatePage::CConfigurationPrivatePage(QWidget* parent)
    : CConfigurationPageBase(kTemplateId, parent) {
    BuildControls();
}

void CConfigurationPrivatePage::BuildControls() {
    const DialogUnits units = DialogUnits::SetDialogFont(*this, Utf8("굴림"));
    resize(units.rect(0, 0, 246, 264).size());
    AddSectionHeader(units, 1257, Utf8("대화명"), 3, 30);
    auto* nickNameText = new QLabel(Utf8("다른 사용자에게 보여줄 대화명을 입력하세요(&T)."), this);
    nickNameText->setObjectName(QStringLiteral("1256"));
    nickNameText->setGeometry(units.rect(14, 16, 226, 9));
    m_nickNameEdit = new QLineEdit(this);
    m_nickNameEdit->setObjectName(QString::number(kIdNickName));
    m_nickNameEdit->setGeometry(units.rect(14, 27, 225, 12));
    auto* validator = new MaxLengthValidator(*m_nickNameEdit, kMaxNickNameLength);
    validator->setParent(m_nickNameEdit);
    m_nickNameEdit->setValidator(validator);
    m_nickNameEdit->setEnabled(false);
    nickNameText->setBuddy(m_nickNameEdit);

    m_treeGroup = AddRadioGroup(*this, units, 1255, "내목록 및 조직도 사용자 보기 방식", 45, 36,
                                kTreeChoices);
    m_chatGroup =
        AddRadioGroup(*this, units, 1258, "대화창 사용자 보기 방식", 86, 58, kChatChoices);
    AddCheckBox(*this, kIdTimeMethod, "채팅 입력 시간 표시",
                units.rect(kRightColumn, 131, kColumnWidth, kLineHeight));

    AddSectionHeader(units, 1259, Utf8("대화 요청시 부재중 메시지 사용"), 150, 112);
    m_awaySwitchBox = AddCheckBox(*this, kIdAwaySwitch,
                                  "자리비움 상태일 때 부재중 메시지 보이기",
                                  units.rect(14, 163, 226, kLineHeight));
    m_busySwitchBox = AddCheckBox(*this, kIdBusySwitch,
                                  "다른 용무중일때 부재중 메시지 보이기",
                                  units.rect(14, 175, 226, kLineHeight));
    m_awaySwitchBox->setEnabled(false);
    m_busySwitchBox->setEnabled(false);
    m_fontButton = new QPushButton(Utf8("글꼴..."), this);
    m_fontButton->setObjectName(QString::number(kIdFont));
    m_fontButton->setGeometry(units.rect(189, 187, 50, 14));
    m_fontButton->setEnabled(false);
    m_absenceArea = new QLabel(this);
    m_absenceArea->setObjectName(QString::number(kIdAbsenceArea));
    m_absenceArea->setGeometry(units.rect(14, 204, 225, 56));
    m_absenceArea->hide();

    connect(m_nickNameEdit, &QLineEdit::textChanged, this,
            &CConfigurationPrivatePage::OnControlChanged);
    for (QButtonGroup* group : {m_treeGroup, m_chatGroup})
        connect(group, &QButtonGroup::buttonClicked, this,
                &CConfigurationPrivatePage::OnControlChanged);
    connect(&Button(kIdTimeMethod), &QAbstractButton::clicked, this,
            &CConfigurationPrivatePage::OnControlChanged);
    for (QCheckBox* box : {m_awaySwitchBox, m_busySwitchBox})
        connect(box, &QCheckBox::clicked, this, &CConfigurationPrivatePage::OnAbsenceOption);
    connect(m_fontButton, &QPushButton::clicked, this, &CConfigurationPrivatePage::OnFont);
}

QAbstractButton& CConfigurationPrivatePage::Button(int id) const {
    return *findChild<QAbstractButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

// The answer's editor takes the place the hidden label marks, with a plain
// border, and stays disabled until a switch is on.
void CConfigurationPrivatePage::AdjustLayout() {
    if (m_absenceEditor)
        return;
    m_absenceEditor = new CRichEditCtrlEx(this);
    m_absenceEditor->Create(this, kIdAbsenceEditor);
    m_absenceEditor->setObjectName(QString::number(kIdAbsenceEditor));
    m_absenceEditor->setGeometry(m_absenceArea->geometry());
    m_absenceEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_absenceEditor->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_absenceEditor->setLineWidth(1);
    m_absenceEditor->setEnabled(false);
    LimitCharacters(*m_absenceEditor, kMaxAbsenceLength);
    connect(m_absenceEditor, &QTextEdit::textChanged, this,
            &CConfigurationPrivatePage::OnControlChanged);
}

void CConfigurationPrivatePage::OnInitialUpdate() {
    m_bLoading = true;
    CConfigurationPageBase::OnInitialUpdate();
    const CIniReader settingsFile = ClientSettingsReader();
    int treeCode = kDefaultTreeCode;
    if (!StoredCode(settingsFile, settings::kUserPresentationMethod, kDefaultTreeCode,
                    kTreeCodeCount, treeCode))
        treeCode = kDefaultTreeCode;
    m_treeGroup->button(treeCode)->setChecked(true);
    if (LoggedIn()) {
        m_nickNameEdit->setEnabled(true);
        m_strNickName = CDBEmulator::Instance().GetNickName(CMyInfo_::GetUserId());
        m_strLoadedNickName = m_strNickName;
        LoadAbsenceAnswer();
    }
    int chatCode = kDefaultChatCode;
    if (!StoredCode(settingsFile, settings::kWhisperInviteUserPresentationMethod,
                    kDefaultChatCode, kChatCodeCount, chatCode))
        chatCode = kDefaultChatCode;
    m_chatGroup->button(chatCode)->setChecked(true);
    Button(kIdTimeMethod)
        .setChecked(settingsFile.GetInt(Section(), Key(settings::kTimeMethod), 0) == kTimeShown);
    PushControls();
    m_bLoading = false;
}

void CConfigurationPrivatePage::LoadAbsenceAnswer() {
    CUserConfigurationAgent& options = CUserConfigurationAgent::Instance();
    const CUserConfigurationAgent::FontInfo font = options.GetFontInfo();
    m_absenceEditor->SetFontInfo(font.face, font.size, static_cast<quint32>(font.colour),
                                 font.strikeOut, font.underline, font.bold, font.italic,
                                 font.charset);
    m_busySwitchBox->setEnabled(true);
    m_awaySwitchBox->setEnabled(true);
    m_absenceEditor->setPlainText(options.GetText());
    m_bBusySwitch = options.GetFlagA();
    m_bAwaySwitch = options.GetFlagB();
    UpdateAbsenceEditing();
}

void CConfigurationPrivatePage::PullControls() {
    m_strNickName = m_nickNameEdit->text();
    m_bAwaySwitch = m_awaySwitchBox->isChecked();
    m_bBusySwitch = m_busySwitchBox->isChecked();
}

void CConfigurationPrivatePage::PushControls() {
    m_nickNameEdit->setText(m_strNickName);
    m_awaySwitchBox->setChecked(m_bAwaySwitch);
    m_busySwitchBox->setChecked(m_bBusySwitch);
}

// Loading fills the controls; only what changes afterwards is reported.
void CConfigurationPrivatePage::OnControlChanged() {
    if (!m_bLoading)
        NotifyModified();
}

void CConfigurationPrivatePage::UpdateAbsenceEditing() {
    const bool answering = m_bAwaySwitch || m_bBusySwitch;
    m_absenceEditor->setEnabled(answering);
    m_fontButton->setEnabled(answering);
}

void CConfigurationPrivatePage::OnAbsenceOption() {
    PullControls();
    UpdateAbsenceEditing();
    NotifyModified();
}

void CConfigurationPrivatePage::OnFont() {
    const QFont current = PointSizedFont(m_absenceEditor->GetLogFont().ToQFont());
    const QColor colour = SkinColorToQColor(m_absenceEditor->GetTextColor());
    const FontChooser& choose = m_fontChooser ? m_fontChooser : FontChooser(ChooseFontWithDialog);
    const std::optional<FontChoice> choice = choose(this, current, colour, kMaxFontPoints);
    if (!choice)
        return;
    CUserConfigurationAgent& options = CUserConfigurationAgent::Instance();
    const QFont& font = choice->font;
    const QColor& chosen = choice->color;
    CUserConfigurationAgent::FontInfo info;
    info.face = font.family();
    info.size = TenthsOfPoint(font, kMaxFontPoints);
    info.colour = static_cast<int>(SkinRgb(static_cast<quint8>(chosen.red()),
                                           static_cast<quint8>(chosen.green()),
                                           static_cast<quint8>(chosen.blue())));
    info.strikeOut = font.strikeOut() ? 1 : 0;
    info.underline = font.underline() ? 1 : 0;
    info.bold = font.weight() == kBoldFontWeight ? 1 : 0;
    info.italic = font.italic() ? 1 : 0;
    // The dialog has no character set of its own: the stored one stays.
    info.charset = options.GetFontInfo().charset;
    m_absenceEditor->SetFontInfo(info.face, info.size, static_cast<quint32>(info.colour),
                                 info.strikeOut, info.underline, info.bold, info.italic,
                                 info.charset);
    options.SetFontInfo(info);
    NotifyModified();
}

int CConfigurationPrivatePage::SelectedCode(const QButtonGroup& group, int fallback) const {
    const int code = group.checkedId();
    return code >= 0 ? code : fallback;
}

bool CConfigurationPrivatePage::IsModified() const {
    if (m_nickNameEdit->text() != m_strLoadedNickName)
        return true;
    const CIniReader settingsFile = ClientSettingsReader();
    int code = 0;
    if (StoredCode(settingsFile, settings::kUserPresentationMethod, kDefaultTreeCode,
                   kTreeCodeCount, code) &&
        m_treeGroup->checkedId() != code)
        return true;
    if (StoredCode(settingsFile, settings::kWhisperInviteUserPresentationMethod, kDefaultChatCode,
                   kChatCodeCount, code) &&
        m_chatGroup->checkedId() != code)
        return true;
    const bool timeShown =
        settingsFile.GetInt(Section(), Key(settings::kTimeMethod), 0) == kTimeShown;
    if (timeShown != Button(kIdTimeMethod).isChecked())
        return true;
    CUserConfigurationAgent& options = CUserConfigurationAgent::Instance();
    if (options.GetFlagA() != m_busySwitchBox->isChecked() ||
        options.GetFlagB() != m_awaySwitchBox->isChecked())
        return true;
    return m_absenceEditor->toPlainText() != options.GetText();
}

bool CConfigurationPrivatePage::RefuseLongNickName() {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = Utf8("대화명은 %1자까지 입력할 수 있습니다.").arg(kMaxNickNameLength);
    request.icon = platform::PromptIcon::Warning;
    request.owner = this;
    platform::prompt().ask(request);
    m_nickNameEdit->setFocus();
    m_nickNameEdit->selectAll();
    return false;
}

bool CConfigurationPrivatePage::Save() {
    PullControls();
    if (m_strNickName.size() > kMaxNickNameLength)
        return RefuseLongNickName();
    const bool loggedIn = LoggedIn();
    CQuarrowMessengerApp& app = CQuarrowMessengerApp::Instance();
    const CIniWriter settingsFile = ClientSettingsWriter();
    const int chatCode = SelectedCode(*m_chatGroup, kDefaultChatCode);
    settingsFile.WriteInt(Section(), Key(settings::kWhisperInviteUserPresentationMethod), chatCode);
    const int timeMethod = Button(kIdTimeMethod).isChecked() ? kTimeShown : 0;
    settingsFile.WriteInt(Section(), Key(settings::kTimeMethod), timeMethod);
    if (loggedIn) {
        app.SetWhisperInviteUserPresentationMethod(chatCode, false);
        app.SetTimeMethod(timeMethod, false);
    }
    const int treeCode = SelectedCode(*m_treeGroup, kDefaultTreeCode);
    settingsFile.WriteInt(Section(), Key(settings::kUserPresentationMethod), treeCode);
    if (!loggedIn)
        return true;
    app.SetUserPresentationMethod(treeCode, false);
    const QString nickName = m_strNickName.trimmed();
    if (nickName != m_strLoadedNickName)
        CClientSocketIOAgent::Instance().SendNickName(nickName);
    CUserConfigurationAgent& options = CUserConfigurationAgent::Instance();
    options.SetText(m_absenceEditor->toPlainText());
    options.SetFlagA(m_bBusySwitch);
    options.SetFlagB(m_bAwaySwitch);
    return true;
}
