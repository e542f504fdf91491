#include "client/popups/CConfigurationMessagePage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>

#include "client/transfer/archive/CMDFileDateExpireChecker.h"
#include "controls/DialogUnits.h"
#include "core/CDBEmulator.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUtil.h"
#include "core/ClientSettings.h"
#include "platform/Prompt.h"

namespace {

using Page = CConfigurationMessagePage;

const char kDefaultFolderLabel[] = "<<기본 설치 폴더>>";
const QString kRetentionKey = QStringLiteral("DELETE_MD_METHOD");
const QString kArchiveFolderKey = QStringLiteral("DEFAULT_MD_PATH");
const QString kReceivedFilesFolderKey = QStringLiteral("TFOW_FILE_PATH");
constexpr int kProgressSteps = 1000;

// One check box of the page, in the order of the page's members: its id,
// its key, the value assumed when the key is absent, its text and its row
// (dialog units).
struct Flag {
    int id;
    const char* key;
    bool defaultValue;
    const char* text;
    int top;
};

constexpr std::array<Flag, Page::kFlagCount> kFlags = {{
    {Page::kIdKeepChats, "AUTO_SAVE_CHAT_CONTENT", true, "대화창 대화 내용 자동 저장", 15},
    {Page::kIdKeepMeetingChats, "AUTO_SAVE_CONFERENCE_CHAT_CONTENT", true,
     "회의실 대화 내용 자동 저장", 26},
    {Page::kIdNoDuplicateUserMarks, "USER_MARK_DUPLICATION_PREVENTION", true,
     "대화창 사용자 표시 중복 방지", 37},
    {Page::kIdKeepSentNotes, "SEND_MESSAGE_SAVE", false, "보낸 쪽지 사서함에 보관하기", 62},
    {Page::kIdNoteReadConfirm, "SEND_MESSAGE_CONFIRM", false, "보낸 쪽지 수신 확인 사용", 73},
    {Page::kIdKeepSentFiles, "SEND_FILE_SAVE", false, "보낸 파일 사서함에 보관하기", 84},
    {Page::kIdFileReadConfirm, "SEND_FILE_CONFIRM", false, "보낸 파일 수신 확인 사용", 95},
    {Page::kIdKeepSentGroupMessages, "SEND_GROUP_MESSAGE_SAVE", false,
     "보낸 동보 메시지 사서함에 보관하기", 106},
}};
constexpr std::size_t kKeepSentNotes = 3;
constexpr std::size_t kNoteReadConfirm = 4;
constexpr std::size_t kKeepSentFiles = 5;
constexpr std::size_t kFileReadConfirm = 6;
constexpr std::size_t kKeepSentGroupMessages = 7;

// The keys as Save writes them: the flags' positions above, the retention
// where its key comes.
constexpr int kRetentionSlot = -1;
constexpr int kWriteOrder[] = {0,
                               kKeepSentNotes,
                               kNoteReadConfirm,
                               kKeepSentFiles,
                               kFileReadConfirm,
                               kRetentionSlot,
                               kKeepSentGroupMessages,
                               1,
                               2};

constexpr const char* kRetentionItems[Page::kRetentionCount] = {
    "사용 안 함", "1일", "3일", "5일", "1주", "2주", "1개월", "2개월", "4개월", "6개월", "12개월",
};

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

QString Section() {
    return QString::fromLatin1(settings::kMessengerAppInfo);
}

QString DefaultFolderLabel() {
    return Utf8(kDefaultFolderLabel);
}

QString WithSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// A stored or shown archive folder that stands for the user data folder.
bool IsDefaultArchiveFolder(const QString& folder) {
    return folder.isEmpty() || folder == DefaultFolderLabel();
}

// The leading number of a text as the server's configuration gives it: an
// optional sign and decimal digits; 0 when there are none.
qint64 LeadingNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype at = 0;
    const bool negative = trimmed.startsWith(u'-');
    if (negative || trimmed.startsWith(u'+'))
        at = 1;
    qint64 value = 0;
    for (; at < trimmed.size() && trimmed.at(at) >= u'0' && trimmed.at(at) <= u'9'; ++at)
        if (value < 1000000000)
            value = value * 10 + (trimmed.at(at).unicode() - u'0');
    return negative ? -value : value;
}

QLabel* AddLabel(QWidget& page, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, &page);
    label->setGeometry(place);
    return label;
}

QLineEdit* AddFolderEdit(QWidget& page, int id, const QRect& place) {
    auto* edit = new QLineEdit(&page);
    edit->setObjectName(QString::number(id));
    edit->setReadOnly(true);
    edit->setGeometry(place);
    return edit;
}

QPushButton* AddButton(QWidget& page, const char* text, int id, const QRect& place) {
    auto* button = new QPushButton(Utf8(text), &page);
    button->setObjectName(QString::number(id));
    button->setGeometry(place);
    return button;
}

// The ids of the template's hidden controls that the page shows.
constexpr int kIdChatFilesHeader = 1263;
constexpr int kIdChatFilesLine = 1262;
constexpr int kIdChatFilesText = 1264;

// A box captioned with the application's name.
platform::PromptAnswer Ask(QWidget* owner, const QString& text, platform::PromptIcon icon,
                           platform::PromptButtons buttons) {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    request.owner = owner;
    return platform::prompt().ask(request);
}

std::optional<QString> BrowseForFolder(QWidget* owner, const QString& title) {
    const QString folder = QFileDialog::getExistingDirectory(owner, title);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

}  // namespace

CConfigurationMessagePage::CConfigurationMessagePage(QWidget* parent)
    : CConfigurationPageBase(kTemplateId, parent),
      m_strArchiveFolderShown(DefaultFolderLabel()),
      m_chooseFolder(&BrowseForFolder) {
    for (std::size_t i = 0; i < kFlags.size(); ++i)
        m_flags[i] = i < 3;
    BuildControls();
}

void CConfigurationMessagePage::BuildControls() {
    const DialogUnits units = DialogUnits::SetDialogFont(*this, Utf8("굴림"));
    resize(units.rect(0, 0, 246, 264).size());
    BuildFlagBoxes(units);
    BuildArchiveControls(units);
    BuildReceivedFilesControls(units);
}

void CConfigurationMessagePage::BuildFlagBoxes(const DialogUnits& units) {
    AddSectionHeader(units, 0, Utf8("대화 내용(메시지 사서함에서 확인 가능)"), 3, 130);
    AddSectionHeader(units, 0, Utf8("쪽지 및 파일 보내기(새로 여시는 창부터 적용됩니다)"), 50, 170);
    for (const Flag& flag : kFlags) {
        auto* box = new QCheckBox(Utf8(flag.text), this);
        box->setObjectName(QString::number(flag.id));
        box->setGeometry(units.rect(14, flag.top, 226, 10));
        if (flag.id == kIdKeepMeetingChats || flag.id == kIdKeepSentGroupMessages)
            box->hide();
        if (flag.id == kIdNoteReadConfirm)
            connect(box, &QCheckBox::clicked, this, &CConfigurationMessagePage::OnMessageConfirm);
        else if (flag.id == kIdFileReadConfirm)
            connect(box, &QCheckBox::clicked, this, &CConfigurationMessagePage::OnFileConfirm);
        else
            connect(box, &QCheckBox::clicked, this, &CConfigurationMessagePage::NotifyModified);
    }
}

void CConfigurationMessagePage::BuildArchiveControls(const DialogUnits& units) {
    AddSectionHeader(units, 0, Utf8("메신저 데이터 파일"), 119, 62);
    QLabel* expiry = AddLabel(*this,
                              Utf8("일정 기간이 지난 메신저 데이터 파일을 자동으로 삭제합니다. "
                                   "삭제된 파일은 복구 불가능합니다."),
                              units.rect(14, 130, 226, 16));
    expiry->setWordWrap(true);
    m_retentionBox = new QComboBox(this);
    m_retentionBox->setObjectName(QString::number(kIdRetention));
    m_retentionBox->setGeometry(units.rect(14, 148, 70, 12));
    connect(m_retentionBox, &QComboBox::activated, this,
            &CConfigurationMessagePage::NotifyModified);

    m_descriptionLabel = AddLabel(*this, QString(), units.rect(14, 163, 226, 17));
    m_descriptionLabel->setObjectName(QString::number(kIdDescription));
    m_descriptionLabel->setWordWrap(true);
    m_archiveFolderEdit = AddFolderEdit(*this, kIdArchiveFolder, units.rect(14, 181, 226, 12));
    connect(AddButton(*this, "기본 설치 폴더로 지정", kIdDefaultArchiveFolder,
                      units.rect(122, 196, 70, 13)),
            &QPushButton::clicked, this, &CConfigurationMessagePage::OnDefaultDataFolder);
    connect(AddButton(*this, "경로 지정", kIdBrowseArchiveFolder, units.rect(195, 196, 45, 13)),
            &QPushButton::clicked, this, &CConfigurationMessagePage::OnBrowseDataFolder);
    m_fileLimitLabel =
        AddLabel(*this, Utf8("전송 가능한 파일 용량 : 제한없음"), units.rect(14, 212, 226, 9));
    m_fileLimitLabel->setObjectName(QString::number(kIdFileLimit));
    m_fileLimitLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void CConfigurationMessagePage::BuildReceivedFilesControls(const DialogUnits& units) {
    AddSectionHeader(units, kIdChatFilesHeader, Utf8("대화창 파일 전송"), 224, 58, kIdChatFilesLine);
    QLabel* text = AddLabel(*this, Utf8("다음 폴더에 받은 파일 저장"), units.rect(14, 236, 226, 9));
    text->setObjectName(QString::number(kIdChatFilesText));
    m_receivedFilesEdit =
        AddFolderEdit(*this, kIdReceivedFilesFolder, units.rect(14, 247, 176, 12));
    connect(
        AddButton(*this, "경로 지정", kIdBrowseReceivedFilesFolder, units.rect(195, 246, 45, 13)),
        &QPushButton::clicked, this, &CConfigurationMessagePage::OnBrowseReceivedFilesFolder);
    for (int id : {kIdChatFilesHeader, kIdChatFilesLine, kIdChatFilesText, kIdReceivedFilesFolder,
                   kIdBrowseReceivedFilesFolder})
        findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly)->hide();
}

QCheckBox& CConfigurationMessagePage::CheckBox(int id) const {
    return *findChild<QCheckBox*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

QPushButton& CConfigurationMessagePage::Button(int id) const {
    return *findChild<QPushButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void CConfigurationMessagePage::ShowHiddenControls() {
    for (int id :
         {kIdChatFilesHeader, kIdBrowseReceivedFilesFolder, kIdReceivedFilesFolder,
          kIdChatFilesLine, kIdChatFilesText, kIdKeepSentGroupMessages, kIdKeepMeetingChats})
        findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly)->show();
}

void CConfigurationMessagePage::OnInitialUpdate() {
    CConfigurationPageBase::OnInitialUpdate();
    ShowHiddenControls();
    const CIniReader settingsFile = ClientSettingsReader();
    m_strArchiveFolderStored = settingsFile.GetPath(Section(), kArchiveFolderKey, QString());
    for (std::size_t i = 0; i < kFlags.size(); ++i)
        m_flags[i] = settingsFile.GetBool(Section(), QString::fromLatin1(kFlags[i].key),
                                          kFlags[i].defaultValue);
    for (const char* item : kRetentionItems)
        m_retentionBox->addItem(Utf8(item));
    m_retention = settingsFile.GetInt(Section(), kRetentionKey, 0);
    if (m_retention < 0 || m_retention >= kRetentionCount)
        m_retention = 0;
    m_descriptionLabel->setText(
        Utf8("보내고 받은 쪽지나 파일 데이터가 저장될 저장소를 지정합니다.\r\n"
             "저장소를 변경하면 모든 데이터가 해당 디렉토리로 이동됩니다."));
    m_strArchiveFolderShown = m_strArchiveFolderStored;
    m_strReceivedFilesFolder = CQuarrowMessengerApp::Instance().GetReceivedFilesFolder();
    LoadFileLimit();
    if (IsDefaultArchiveFolder(m_strArchiveFolderShown)) {
        m_strArchiveFolderShown = DefaultFolderLabel();
        Button(kIdDefaultArchiveFolder).setEnabled(false);
    }
    PushControls();
    OnMessageConfirm();
    OnFileConfirm();
}

void CConfigurationMessagePage::LoadFileLimit() {
    if (CQuarrowMessengerApp::Instance().GetLoginState() != CQuarrowMessengerApp::kLoggedIn) {
        m_fileLimitLabel->setText(Utf8("전송 가능한 파일 용량 : 알수없음"));
        return;
    }
    const QString limit = CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("MAX_FILE"));
    if (limit.isEmpty() || LeadingNumber(limit) <= 0)
        m_fileLimitLabel->setText(Utf8("전송 가능한 파일 용량 : 제한없음"));
    else
        m_fileLimitLabel->setText(Utf8("전송 가능한 파일 용량 : %1 MByte").arg(limit));
}

void CConfigurationMessagePage::PullControls() {
    for (std::size_t i = 0; i < kFlags.size(); ++i)
        m_flags[i] = CheckBox(kFlags[i].id).isChecked();
    m_retention = m_retentionBox->currentIndex();
    m_strArchiveFolderShown = m_archiveFolderEdit->text();
    m_strReceivedFilesFolder = m_receivedFilesEdit->text();
}

void CConfigurationMessagePage::PushControls() {
    for (std::size_t i = 0; i < kFlags.size(); ++i)
        CheckBox(kFlags[i].id).setChecked(m_flags[i]);
    m_retentionBox->setCurrentIndex(m_retention);
    m_archiveFolderEdit->setText(m_strArchiveFolderShown);
    m_receivedFilesEdit->setText(m_strReceivedFilesFolder);
}

// A read confirmation needs the sent item in the mailbox, where the
// confirmation is shown: keeping it is ticked and cannot be cleared.
void CConfigurationMessagePage::ConfirmForcesKeeping(std::size_t confirmFlag, std::size_t keepFlag,
                                                     int keepId) {
    PullControls();
    if (m_flags[confirmFlag])
        m_flags[keepFlag] = true;
    CheckBox(keepId).setEnabled(!m_flags[confirmFlag]);
    PushControls();
    NotifyModified();
}

void CConfigurationMessagePage::OnMessageConfirm() {
    ConfirmForcesKeeping(kNoteReadConfirm, kKeepSentNotes, kIdKeepSentNotes);
}

void CConfigurationMessagePage::OnFileConfirm() {
    ConfirmForcesKeeping(kFileReadConfirm, kKeepSentFiles, kIdKeepSentFiles);
}

std::optional<QString> CConfigurationMessagePage::ChooseFolder(const QString& title) {
    const std::optional<QString> chosen = m_chooseFolder(this, title);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    return WithSlash(*chosen);
}

void CConfigurationMessagePage::OnBrowseDataFolder() {
    const std::optional<QString> folder =
        ChooseFolder(Utf8("메신저 데이터 파일 저장소 폴더를 선택하세요!"));
    if (!folder)
        return;
    PullControls();
    m_strArchiveFolderShown =
        *folder == WithSlash(CUtil::GetUserDataFolder()) ? DefaultFolderLabel() : *folder;
    Button(kIdDefaultArchiveFolder).setEnabled(true);
    PushControls();
    NotifyModified();
}

void CConfigurationMessagePage::OnDefaultDataFolder() {
    const QString question = Utf8(
        "보내고 받은 쪽지나 파일 데이터가 저장될 저장 위치를 기본 설치 폴더로 지정하시겠습니까?");
    if (Ask(this, question, platform::PromptIcon::Question, platform::PromptButtons::YesNo) !=
        platform::PromptAnswer::Yes)
        return;
    PullControls();
    Button(kIdDefaultArchiveFolder).setEnabled(false);
    m_strArchiveFolderShown = DefaultFolderLabel();
    PushControls();
    NotifyModified();
}

void CConfigurationMessagePage::OnBrowseReceivedFilesFolder() {
    const std::optional<QString> folder = ChooseFolder(Utf8("파일을 받을 폴더를 선택해주세요!"));
    if (!folder)
        return;
    PullControls();
    m_strReceivedFilesFolder = *folder;
    PushControls();
    NotifyModified();
}

bool CConfigurationMessagePage::IsArchiveFolderUnchanged(const QString& stored) const {
    const QString shown = m_archiveFolderEdit->text();
    return shown == stored || (stored.isEmpty() && shown == DefaultFolderLabel());
}

bool CConfigurationMessagePage::IsModified() const {
    const CIniReader settingsFile = ClientSettingsReader();
    for (const Flag& flag : kFlags)
        if (settingsFile.GetBool(Section(), QString::fromLatin1(flag.key), flag.defaultValue) !=
            CheckBox(flag.id).isChecked())
            return true;
    if (settingsFile.GetInt(Section(), kRetentionKey, 0) != m_retentionBox->currentIndex())
        return true;
    if (!IsArchiveFolderUnchanged(settingsFile.GetPath(Section(), kArchiveFolderKey, QString())))
        return true;
    const QString shownReceived = m_receivedFilesEdit->text();
    return shownReceived != CQuarrowMessengerApp::Instance().GetReceivedFilesFolder() &&
           shownReceived != settingsFile.GetPath(Section(), kReceivedFilesFolderKey, QString());
}

void CConfigurationMessagePage::WriteValues() const {
    const CIniWriter settingsFile = ClientSettingsWriter();
    for (int slot : kWriteOrder) {
        if (slot == kRetentionSlot)
            settingsFile.WriteInt(Section(), kRetentionKey, m_retention);
        else
            settingsFile.WriteBool(Section(), QString::fromLatin1(kFlags[slot].key), m_flags[slot]);
    }
    settingsFile.WriteString(Section(), kReceivedFilesFolderKey, m_strReceivedFilesFolder);
}

bool CConfigurationMessagePage::Save() {
    PullControls();
    const CIniReader settingsFile = ClientSettingsReader();
    if (m_retention != settingsFile.GetInt(Section(), kRetentionKey, 0) &&
        IsArchiveFolderUnchanged(settingsFile.GetPath(Section(), kArchiveFolderKey, QString())))
        CMDFileDateExpireChecker::Instance().SetCheckRequested(true);
    WriteValues();
    if (IsArchiveFolderUnchanged(m_strArchiveFolderStored))
        return true;
    return MoveArchive();
}

bool CConfigurationMessagePage::MoveArchive() {
    const QString dataFolder = WithSlash(CUtil::GetUserDataFolder());
    const QString oldRoot = IsDefaultArchiveFolder(m_strArchiveFolderStored)
                                ? dataFolder
                                : WithSlash(m_strArchiveFolderStored);
    const QString newValue =
        m_strArchiveFolderShown == DefaultFolderLabel() ? QString() : m_strArchiveFolderShown;
    const QString newRoot = newValue.isEmpty() ? dataFolder : WithSlash(newValue);
    const MessageArchiveMove move(oldRoot, newRoot);
    if (move.Sources().isEmpty()) {
        RecordArchiveFolder(newValue);
        return true;
    }
    if (oldRoot == newRoot)
        return true;
    const MessageArchiveMove::Outcome outcome =
        move.SourcesOverlapTarget() ? MessageArchiveMove::Outcome::Failed : CopyUnderProgress(move);
    if (outcome == MessageArchiveMove::Outcome::Cancelled) {
        ShowMoveError("수신 파일 임시 저장소 폴더 이동 작업이 취소되었습니다.");
        return false;
    }
    if (outcome == MessageArchiveMove::Outcome::Failed) {
        ShowMoveError(
            "수신 파일 임시 저장소 폴더를 옮기는 중에 오류가 발생하였습니다.\r\n\r\n"
            "폴더 이동 작업이 실패하였습니다.");
        return false;
    }
    RecordArchiveFolder(newValue);
    move.RemoveSources();
    return true;
}

// The copy runs here, on the user-interface thread, block by block; between
// blocks the progress window takes its events, so its cancel is seen at the
// next block. The window is modal: nothing else takes input meanwhile.
MessageArchiveMove::Outcome CConfigurationMessagePage::CopyUnderProgress(
    const MessageArchiveMove& move) {
    QProgressDialog progress(window());
    progress.setWindowTitle(CQuarrowMessengerApp::Instance().GetAppName());
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(0);
    progress.setRange(0, kProgressSteps);
    progress.show();
    return move.Copy([&progress](qint64 done, qint64 total) {
        const qint64 step = total > 0 ? done * kProgressSteps / total : kProgressSteps;
        if (step != progress.value())
            progress.setValue(static_cast<int>(step));
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
}

// The archive now lives there: the expiry check looks at it anew.
void CConfigurationMessagePage::RecordArchiveFolder(const QString& value) {
    ClientSettingsWriter().WriteString(Section(), kArchiveFolderKey, value);
    m_strArchiveFolderStored = value;
    CMDFileDateExpireChecker::Instance().SetCheckRequested(true);
}

void CConfigurationMessagePage::ShowMoveError(const char* text) {
    Ask(this, Utf8(text), platform::PromptIcon::Error, platform::PromptButtons::Ok);
}
