#include "client/popups/CConfigurationDefaultPage.h"

#include <array>
#include <set>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>

#include "client/popups/GeneralOptionsTarget.h"
#include "controls/DialogUnits.h"
#include "core/CDBEmulator.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CRegistry.h"
#include "core/CUtil.h"
#include "core/ClientSettings.h"
#include "core/ClientStartup.h"
#include "core/LeadingDecimal.h"
#include "platform/Prompt.h"
#include "skin/CComboCompletion.h"

namespace {

using Page = CConfigurationDefaultPage;

const QString kServerListValue = QStringLiteral("ServerList");
const QString kTab = QStringLiteral("\t");
const QString kDefaultPort = QStringLiteral("15000");
const QString kDefaultHookTime = QStringLiteral("10");
const QString kDefaultAction = QStringLiteral("C");
const QString kSmsAction = QStringLiteral("S");

// The double-click actions in list order; the SMS item only where the
// server allows SMS.
struct Action {
    const char* text;
    const char* code;
};
constexpr std::array<Action, 5> kActions = {{
    {"대화 하기", "C"},
    {"쪽지 보내기", "M"},
    {"파일 보내기", "F"},
    {"문자(SMS) 보내기", "S"},
    {"전화 걸기", "P"},
}};

// The reconnect counts in list order: the code stored for item i is i + 1,
// the last item ("until connected") stores 0.
constexpr std::array<const char*, 6> kReconnectItems = {"1회", "3회", "5회", "8회", "10회",
                                                        "연결될 때 까지"};
constexpr int kUntilConnectedRow = 5;

// The controls that follow the away-time row when the hidden row above them
// is left out.
constexpr std::array<int, 11> kNetworkSection = {
    Page::kIdServer,          Page::kIdSubServer,       Page::kIdPort,
    Page::kIdServerLabel,     Page::kIdSubServerLabel,  Page::kIdPortLabel,
    Page::kIdReconnectLabel,  Page::kIdTestConnection,  Page::kIdReconnectCount,
    Page::kIdNetworkHeader,   Page::kIdNetworkLine};

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

QString AppSection() {
    return QString::fromLatin1(settings::kMessengerAppInfo);
}

QString ServerSection() {
    return QString::fromLatin1(settings::kMessengerServerInfo);
}

QString Key(const char* key) {
    return QString::fromLatin1(key);
}

void Name(QWidget& widget, int id) {
    widget.setObjectName(QString::number(id));
}

QLabel* AddLabel(QWidget& page, const DialogUnits& units, const char* text, const QRect& place,
                 int id = 0) {
    auto* label = new QLabel(Utf8(text), &page);
    label->setGeometry(units.rect(place.x(), place.y(), place.width(), place.height()));
    if (id)
        Name(*label, id);
    return label;
}

QLineEdit* AddDigitsEdit(QWidget& page, const DialogUnits& units, int id, const QRect& place) {
    auto* edit = new QLineEdit(&page);
    Name(*edit, id);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setGeometry(units.rect(place.x(), place.y(), place.width(), place.height()));
    return edit;
}

CComboCompletion* AddServerBox(QWidget& page, const DialogUnits& units, int id, int top) {
    auto* box = new CComboCompletion(&page);
    Name(*box, id);
    // The page alone decides which addresses are items.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(units.rect(52, top, 92, 12));
    return box;
}

// A sorted box: the item goes before the first that sorts after it, letter
// case aside, as the address boxes keep their lists.
void AddSorted(QComboBox& box, const QString& text) {
    int row = 0;
    while (row < box.count() && QString::compare(box.itemText(row), text, Qt::CaseInsensitive) <= 0)
        ++row;
    // Adding to an empty editable box would put the item into its edit.
    const QString shown = box.currentText();
    box.insertItem(row, text);
    box.setEditText(shown);
}

bool HasItem(const QComboBox& box, const QString& text) {
    for (int row = 0; row < box.count(); ++row)
        if (box.itemText(row) == text)
            return true;
    return false;
}

void Report(QWidget* owner, const QString& text, platform::PromptIcon icon) {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = text;
    request.icon = icon;
    request.owner = owner;
    platform::prompt().ask(request);
}

}  // namespace

CConfigurationDefaultPage::CConfigurationDefaultPage(QWidget* parent)
    : CConfigurationPageBase(kTemplateId, parent) {
    BuildControls();
    connect(&m_check, &ServerConnectionCheck::Finished, this,
            &CConfigurationDefaultPage::OnServerChecked);
}

void CConfigurationDefaultPage::BuildControls() {
    BuildGeneralSection();
    BuildLoginSection();
    BuildNetworkSection();
    BuildTransparencySection();
    BindModifiedNotices();
}

void CConfigurationDefaultPage::BuildGeneralSection() {
    const DialogUnits units = DialogUnits::SetDialogFont(*this, Utf8("굴림"));
    resize(units.rect(0, 0, 246, 264).size());
    AddSectionHeader(units, 0, Utf8("일반"), 3, 20);
    m_autoLogin = new QCheckBox(Utf8("메신저 자동 로그인하기"), this);
    Name(*m_autoLogin, kIdAutoLogin);
    m_autoLogin->setGeometry(units.rect(14, 16, 200, 10));
    m_autoExecute = new QCheckBox(Utf8("윈도우 시작시 자동 실행하기"), this);
    Name(*m_autoExecute, kIdAutoExecute);
    m_autoExecute->setGeometry(units.rect(14, 29, 200, 10));
    AddLabel(*this, units, "사용자를 더블클릭하면", QRect(14, 45, 80, 9));
    m_doubleClickBox = new QComboBox(this);
    Name(*m_doubleClickBox, kIdDoubleClick);
    m_doubleClickBox->setGeometry(units.rect(96, 43, 80, 12));

    auto* sortGroup = new QGroupBox(Utf8("내목록 및 조직도 사용자 정렬 방식"), this);
    sortGroup->setGeometry(units.rect(14, 59, 226, 37));
    m_sortDefault = new QRadioButton(Utf8("기본 정렬"), this);
    Name(*m_sortDefault, kIdSortDefault);
    m_sortDefault->setGeometry(units.rect(22, 70, 200, 10));
    m_sortOnlineFirst =
        new QRadioButton(Utf8("온라인 사용자 우선(온라인 사용자를 먼저 보입니다.)"), this);
    Name(*m_sortOnlineFirst, kIdSortOnlineFirst);
    m_sortOnlineFirst->setGeometry(units.rect(22, 82, 214, 10));
    auto* sortButtons = new QButtonGroup(this);
    sortButtons->addButton(m_sortDefault);
    sortButtons->addButton(m_sortOnlineFirst);
}

void CConfigurationDefaultPage::BuildLoginSection() {
    const DialogUnits units = DialogUnits::OfFont(fontMetrics());
    AddSectionHeader(units, 0, Utf8("로그인 상태 설정"), 101, 62);
    AddLabel(*this, units, "다음 시간이 지나면 자리비움으로 표시", QRect(14, 115, 130, 9));
    m_hookTime = AddDigitsEdit(*this, units, kIdHookTime, QRect(146, 113, 24, 12));
    m_hookTime->setAlignment(Qt::AlignCenter);
    AddLabel(*this, units, "분", QRect(174, 115, 10, 9));
    // A row the page never shows; only its height places the network section.
    AddLabel(*this, units, "내 상태 추가 지정(&S) :", QRect(14, 130, 80, 9), kIdStatusLabel)->hide();
    auto* statusEdit = new QLineEdit(this);
    Name(*statusEdit, kIdStatusEdit);
    statusEdit->setGeometry(units.rect(96, 128, 100, 12));
    statusEdit->hide();
}

void CConfigurationDefaultPage::BuildNetworkSection() {
    const DialogUnits units = DialogUnits::OfFont(fontMetrics());
    AddSectionHeader(units, kIdNetworkHeader, Utf8("네트워크 연결 설정"), 148, 66, kIdNetworkLine);
    QLabel* serverLabel =
        AddLabel(*this, units, "서버 1(&A) :", QRect(14, 163, 36, 9), kIdServerLabel);
    m_server = AddServerBox(*this, units, kIdServer, 161);
    QLabel* subServerLabel =
        AddLabel(*this, units, "서버 2(&B) :", QRect(14, 178, 36, 9), kIdSubServerLabel);
    m_subServer = AddServerBox(*this, units, kIdSubServer, 176);
    QLabel* portLabel = AddLabel(*this, units, "포트(&P) :", QRect(150, 163, 30, 9), kIdPortLabel);
    m_port = AddDigitsEdit(*this, units, kIdPort, QRect(182, 161, 36, 12));
    // Alt and the letter reach the control beside its label.
    serverLabel->setBuddy(m_server);
    subServerLabel->setBuddy(m_subServer);
    portLabel->setBuddy(m_port);
    m_testButton = new QPushButton(Utf8("연결 시험(&T)"), this);
    Name(*m_testButton, kIdTestConnection);
    m_testButton->setGeometry(units.rect(150, 175, 68, 14));
    connect(m_testButton, &QPushButton::clicked, this,
            &CConfigurationDefaultPage::OnTestConnection);
    QLabel* reconnectText = AddLabel(
        *this, units,
        "메신저 서버와 연결되지 않거나 또는 이용중에 연결이 끊어졌을 때 메신저 서버와의 재접속 "
        "횟수를 선택하여 주세요.",
        QRect(14, 194, 226, 18), kIdReconnectLabel);
    reconnectText->setWordWrap(true);
    reconnectText->hide();
    m_reconnectBox = new QComboBox(this);
    Name(*m_reconnectBox, kIdReconnectCount);
    m_reconnectBox->setGeometry(units.rect(14, 214, 80, 12));
    m_reconnectBox->hide();
}

void CConfigurationDefaultPage::BuildTransparencySection() {
    const DialogUnits units = DialogUnits::OfFont(fontMetrics());
    AddSectionHeader(units, 0, Utf8("대화창 투명도 조절"), 229, 66);
    AddLabel(*this, units, "대화창 투명도", QRect(14, 245, 50, 9));
    m_transparency = new QSlider(Qt::Horizontal, this);
    Name(*m_transparency, kIdTransparency);
    m_transparency->setTickPosition(QSlider::NoTicks);
    m_transparency->setGeometry(units.rect(66, 242, 170, 14));
}

void CConfigurationDefaultPage::BindModifiedNotices() {
    const auto notify = [this] { NotifyModified(); };
    connect(m_autoLogin, &QCheckBox::clicked, this, notify);
    connect(m_autoExecute, &QCheckBox::clicked, this, &CConfigurationDefaultPage::OnAutoExecute);
    connect(m_sortDefault, &QRadioButton::clicked, this, notify);
    connect(m_sortOnlineFirst, &QRadioButton::clicked, this, notify);
    connect(m_doubleClickBox, &QComboBox::activated, this, notify);
    connect(m_reconnectBox, &QComboBox::activated, this, notify);
    for (CComboCompletion* box : {m_server, m_subServer}) {
        connect(box, &QComboBox::activated, this, notify);
        connect(box->lineEdit(), &QLineEdit::textEdited, this, notify);
    }
    connect(m_hookTime, &QLineEdit::textEdited, this, notify);
    connect(m_port, &QLineEdit::textEdited, this, notify);
    // Only a let-go thumb counts, not every step of the drag.
    connect(m_transparency, &QSlider::sliderReleased, this, notify);
}

QCheckBox& CConfigurationDefaultPage::CheckBox(int id) const {
    return *findChild<QCheckBox*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

QLineEdit& CConfigurationDefaultPage::Edit(int id) const {
    return *findChild<QLineEdit*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

CComboCompletion& CConfigurationDefaultPage::ServerBox(int id) const {
    return id == kIdSubServer ? *m_subServer : *m_server;
}

QRadioButton& CConfigurationDefaultPage::SortButton(int id) const {
    return id == kIdSortOnlineFirst ? *m_sortOnlineFirst : *m_sortDefault;
}

bool CConfigurationDefaultPage::IsTesting() const {
    return m_check.IsRunning() || m_testingServer != 0;
}

bool CConfigurationDefaultPage::SmsAllowed() const {
    return CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("USE_SMS")) == u"Y";
}

void CConfigurationDefaultPage::OnInitialUpdate() {
    CConfigurationPageBase::OnInitialUpdate();
    const CIniReader file = ClientSettingsReader();
    m_strPort = file.GetString(ServerSection(), Key(settings::kPort), QString());
    const QString server = file.GetString(ServerSection(), Key("SERVER"), QString());
    const QString subServer = file.GetString(ServerSection(), Key("SUB_SERVER"), QString());
    m_strHookTime = file.GetString(AppSection(), Key("HOOK_TIME"), QString());
    const QString action = file.GetString(AppSection(), Key("USER_DBLCLK_ACTION"), kDefaultAction);
    m_bAutoExecute = file.GetBool(AppSection(), Key("AUTO_EXECUTE"), false);
    m_bAutoLogin = IsLoginFlagOn(file.GetString(AppSection(), Key("AUTO_LOGIN"), QString()));
    const int sortMethod = file.GetInt(AppSection(), Key("USER_SORT_METHOD"), 0);
    const QString transparency = file.GetString(AppSection(), Key("TRANSPARENT"), QString());

    FillDoubleClickBox();
    int actionRow = 0;
    for (int row = 1; row < m_doubleClickBox->count(); ++row)
        if (m_doubleClickBox->itemData(row).toString() == action)
            actionRow = row;
    const bool smsRefused = action == kSmsAction && !SmsAllowed();
    m_doubleClickBox->setCurrentIndex(smsRefused ? -1 : actionRow);

    m_server->setEditText(server);
    m_subServer->setEditText(subServer);
    LoadServerLists();
    m_server->setEditText(server);
    m_subServer->setEditText(subServer);

    if (m_strPort.isEmpty())
        m_strPort = kDefaultPort;
    if (m_strHookTime.isEmpty())
        m_strHookTime = kDefaultHookTime;
    (sortMethod == 1 ? m_sortOnlineFirst : m_sortDefault)->setChecked(true);

    FillReconnectBox();
    const int reconnect = file.GetInt(AppSection(), Key("RECONNECT_COUNT"), 0);
    if (reconnect >= 1 && reconnect <= kUntilConnectedRow)
        m_reconnectBox->setCurrentIndex(reconnect - 1);
    else if (reconnect == 0)
        m_reconnectBox->setCurrentIndex(kUntilConnectedRow);
    else
        m_reconnectBox->setCurrentIndex(-1);
    m_reconnectBox->show();
    findChild<QLabel*>(QString::number(kIdReconnectLabel))->show();

    m_transparency->setRange(0, kMaxTransparency);
    m_transparency->setValue(leadingDecimal(transparency));
    ApplySingleSignOn();
    PushControls();
}

void CConfigurationDefaultPage::FillDoubleClickBox() {
    m_doubleClickBox->clear();
    for (const Action& action : kActions) {
        if (QLatin1String(action.code) == kSmsAction && !SmsAllowed())
            continue;
        m_doubleClickBox->addItem(Utf8(action.text), QString::fromLatin1(action.code));
    }
}

void CConfigurationDefaultPage::FillReconnectBox() {
    m_reconnectBox->clear();
    for (const char* item : kReconnectItems)
        m_reconnectBox->addItem(Utf8(item));
}

// The registry's addresses, each once in byte order, go to both boxes;
// without any, the stored servers become the list.
void CConfigurationDefaultPage::LoadServerLists() {
    QStringList pieces;
    CUtil::SplitString(CRegistry::GetValue(kServerListValue), kTab, pieces, false);
    std::set<QByteArray> ordered;
    for (const QString& piece : std::as_const(pieces))
        if (!piece.isEmpty())
            ordered.insert(piece.toUtf8());
    for (const QByteArray& address : ordered) {
        AddSorted(*m_server, QString::fromUtf8(address));
        AddSorted(*m_subServer, QString::fromUtf8(address));
    }
    if (!ordered.empty())
        return;
    QString stored;
    for (const QString& address : {m_server->currentText(), m_subServer->currentText()}) {
        if (address.isEmpty())
            continue;
        AddSorted(*m_server, address);
        AddSorted(*m_subServer, address);
        stored += address + kTab;
    }
    if (!stored.isEmpty())
        CRegistry::SetValue(kServerListValue, stored);
}

// With single sign-on the client logs in and starts by itself; the boxes
// would only disagree with it.
void CConfigurationDefaultPage::ApplySingleSignOn() {
    const bool loggedIn =
        CQuarrowMessengerApp::Instance().GetLoginState() == CQuarrowMessengerApp::kLoggedIn;
    const QString sso = loggedIn
                            ? CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("USE_SSO"))
                            : ClientSettingsReader().GetString(AppSection(), Key("USE_SSO"),
                                                               QStringLiteral("N"));
    if (sso != u"Y")
        return;
    m_autoLogin->setEnabled(false);
    m_autoExecute->setEnabled(false);
    m_bAutoLogin = false;
    m_bAutoExecute = false;
}

void CConfigurationDefaultPage::AdjustLayout() {
    const int shift = Edit(kIdStatusEdit).geometry().bottom() - m_hookTime->geometry().bottom();
    for (int id : kNetworkSection) {
        auto* control = findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
        control->move(control->x(), control->y() - shift);
    }
}

void CConfigurationDefaultPage::PullControls() {
    m_strPort = m_port->text();
    m_strHookTime = m_hookTime->text();
    m_bAutoExecute = m_autoExecute->isChecked();
    m_bAutoLogin = m_autoLogin->isChecked();
}

void CConfigurationDefaultPage::PushControls() {
    m_port->setText(m_strPort);
    m_hookTime->setText(m_strHookTime);
    m_autoExecute->setChecked(m_bAutoExecute);
    m_autoLogin->setChecked(m_bAutoLogin);
}

QString CConfigurationDefaultPage::SelectedActionCode() const {
    const QString code = m_doubleClickBox->currentData().toString();
    if (code == kSmsAction)
        return SmsAllowed() ? code : QString();
    return code.isEmpty() ? kDefaultAction : code;
}

int CConfigurationDefaultPage::SelectedReconnectCode() const {
    const int row = m_reconnectBox->currentIndex();
    return row < 0 || row == kUntilConnectedRow ? 0 : row + 1;
}

bool CConfigurationDefaultPage::IsModified() const {
    const CIniReader file = ClientSettingsReader();
    const auto stored = [&](const QString& section, const char* key, const QString& fallback) {
        return file.GetString(section, Key(key), fallback);
    };
    if (m_autoLogin->isChecked() != IsLoginFlagOn(stored(AppSection(), "AUTO_LOGIN", QString())))
        return true;
    if (m_autoExecute->isChecked() != file.GetBool(AppSection(), Key("AUTO_EXECUTE"), false))
        return true;
    const QString action = SelectedActionCode();
    if (!action.isEmpty() && action != stored(AppSection(), "USER_DBLCLK_ACTION", action))
        return true;
    const int sortMethod = file.GetInt(AppSection(), Key("USER_SORT_METHOD"), 0);
    if ((sortMethod == 0 && !m_sortDefault->isChecked()) ||
        (sortMethod == 1 && !m_sortOnlineFirst->isChecked()))
        return true;
    if (m_hookTime->text() != stored(AppSection(), "HOOK_TIME", QString()) ||
        m_server->currentText() != stored(ServerSection(), "SERVER", QString()) ||
        m_subServer->currentText() != stored(ServerSection(), "SUB_SERVER", QString()) ||
        m_port->text() != stored(ServerSection(), settings::kPort, QString()))
        return true;
    if (SelectedReconnectCode() != file.GetInt(AppSection(), Key("RECONNECT_COUNT"), 0))
        return true;
    return QString::number(m_transparency->value()) !=
           stored(AppSection(), "TRANSPARENT", QStringLiteral("0"));
}

bool CConfigurationDefaultPage::Save() {
    PullControls();
    const CIniWriter file = ClientSettingsWriter();
    file.WriteString(ServerSection(), Key("SERVER"), m_server->currentText());
    file.WriteString(ServerSection(), Key("SUB_SERVER"), m_subServer->currentText());
    file.WriteString(ServerSection(), Key(settings::kPort), m_strPort);
    SaveServerList();
    SaveHookTime();
    file.WriteBool(AppSection(), Key("AUTO_EXECUTE"), m_bAutoExecute);
    file.WriteString(AppSection(), Key("AUTO_LOGIN"),
                     m_bAutoLogin ? QStringLiteral("1") : QStringLiteral("0"));
    file.WriteInt(AppSection(), Key("USER_SORT_METHOD"), m_sortOnlineFirst->isChecked() ? 1 : 0);
    file.WriteInt(AppSection(), Key("RECONNECT_COUNT"), SelectedReconnectCode());
    const QString action = SelectedActionCode();
    if (!action.isEmpty())
        file.WriteString(AppSection(), Key("USER_DBLCLK_ACTION"), action);
    file.WriteInt(AppSection(), Key("TRANSPARENT"), m_transparency->value());
    UpdateMainWindow();
    return true;
}

void CConfigurationDefaultPage::SaveServerList() {
    const QString server = m_server->currentText();
    const QString subServer = m_subServer->currentText();
    if (HasItem(*m_server, server) && HasItem(*m_server, subServer))
        return;
    for (const QString& address : {server, subServer}) {
        if (HasItem(*m_server, address))
            continue;
        AddSorted(*m_server, address);
        AddSorted(*m_subServer, address);
    }
    QString list;
    for (int row = 0; row < m_server->count(); ++row)
        list += m_server->itemText(row) + kTab;
    CRegistry::SetValue(kServerListValue, list);
}

void CConfigurationDefaultPage::SaveHookTime() {
    if (leadingDecimal(m_strHookTime) < 1) {
        Report(this,
               Utf8("자리 비움은 '0' 이하로 설정 하실 수 없습니다. 기본값 '%1'으로 자동 "
                    "설정합니다.")
                   .arg(kDefaultHookTime),
               platform::PromptIcon::Error);
        m_strHookTime = kDefaultHookTime;
        m_hookTime->setText(m_strHookTime);
    }
    ClientSettingsWriter().WriteString(AppSection(), Key("HOOK_TIME"), m_strHookTime);
}

void CConfigurationDefaultPage::UpdateMainWindow() const {
    GeneralOptionsTarget* target = GeneralOptionsTarget::Installed();
    if (!target)
        return;
    target->StartIdleTimer();
    target->SetUserSortMethod(m_sortOnlineFirst->isChecked());
    target->LoadLoginOptions();
    target->UpdateWindowStyle(m_transparency->value());
}

// At the click, so the entry follows the box even when the dialog is then
// cancelled.
void CConfigurationDefaultPage::OnAutoExecute() {
    PullControls();
    ClientStartup::SetStartAtLogin(m_bAutoExecute, CQuarrowMessengerApp::Instance().GetAppName(),
                                   CUtil::GetModuleFolder());
    NotifyModified();
}

void CConfigurationDefaultPage::OnTestConnection() {
    if (IsTesting())
        return;
    PullControls();
    m_serversToTest.clear();
    if (!m_server->currentText().isEmpty())
        m_serversToTest.append(1);
    if (!m_subServer->currentText().isEmpty())
        m_serversToTest.append(2);
    if (m_serversToTest.isEmpty()) {
        Report(this,
               Utf8("서버 주소가 입력되지 않았습니다. 서버 주소를 입력하여 주세요."),
               platform::PromptIcon::Error);
        m_server->setFocus();
        return;
    }
    m_testButton->setEnabled(false);
    m_testPort = m_strPort;
    TestNextServer();
}

void CConfigurationDefaultPage::TestNextServer() {
    if (m_serversToTest.isEmpty()) {
        m_testingServer = 0;
        m_testButton->setEnabled(true);
        return;
    }
    m_testingServer = m_serversToTest.takeFirst();
    const QString address =
        (m_testingServer == 1 ? m_server : m_subServer)->currentText();
    m_check.Start(address, static_cast<quint16>(leadingDecimal(m_testPort)));
}

void CConfigurationDefaultPage::OnServerChecked(ServerConnectionCheck::Result result) {
    const QString number = QString::number(m_testingServer);
    if (result == ServerConnectionCheck::Result::Answered) {
        Report(this, Utf8("메신저 서버 %1와의 연결이 성공하였습니다.").arg(number),
               platform::PromptIcon::Information);
    } else {
        const QString reason =
            result == ServerConnectionCheck::Result::SocketFailed
                ? Utf8("\r\n\r\n소켓 생성이 실패하였습니다.")
                : Utf8("\r\n\r\n메신저 서버 %1의 IP와 포트를 확인하여 주세요.").arg(number);
        Report(this, Utf8("메신저 서버와의 연결이 실패하였습니다.") + reason,
               platform::PromptIcon::Error);
    }
    TestNextServer();
}
