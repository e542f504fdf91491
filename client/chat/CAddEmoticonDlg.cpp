#include "client/chat/CAddEmoticonDlg.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/chat/CEmoticonManager.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/Cp949Codec.h"
#include "platform/FontFaces.h"
#include "platform/Prompt.h"

namespace {

const char* const kCaption = "새 이모티콘 추가";
const char* const kPictureHint =
    "새로 추가하시려는 이모티콘 이미지 파일을 선택합니다.\r\n지원가능한 이모티콘 이미지 파일의 "
    "최대 크기는 12KB입니다.";
const char* const kShortcutHint =
    "이모티콘에 사용할 바로가기 키를 입력합니다. 바로가기 키는 최대 5자까지 입력 가능합니다.";
const char* const kBrowseText = "찾아보기(&F)...";
const char* const kAddText = "추가(&A)";
const char* const kCancelText = "취소(&C)";
const char* const kFilter = "비트맵 파일 (*.bmp)";
const char* const kCannotOpen = "선택하신 이미지 파일을 열 수 없습니다.";
const char* const kTooLarge =
    "선택하신 이미지 파일의 크기가 너무 커서 추가하실 수 없습니다.\r\n지원 가능한 이미지 파일의 "
    "최대 크기는 12KB입니다.";
const char* const kBuiltInShortcut =
    "기본 제공되는 이모티콘에 동일한 이름의 바로가기 키가 이미 등록되어 있습니다.\r\n바로가기 키 "
    "이름을 다른 이름으로 변경하여 주세요.";
const char* const kReplaceQuestion =
    "동일한 이름의 바로가기 키가 이미 등록되어 있습니다.\r\n기존의 이모티콘을 제거하고, 새로운 "
    "이모티콘으로 변경하시겠습니까?";
const char* const kBlankShortcut =
    "바로가기 키에 공백 문자만 입력되었습니다.\r\n바로가기 키를 다시 입력하여 주세요!";

QString Text(const char* text) {
    return QString::fromUtf8(text);
}

QLabel* Hint(const char* text) {
    auto* label = new QLabel(Text(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    label->setWordWrap(true);
    return label;
}

}  // namespace

CAddEmoticonDlg::CAddEmoticonDlg(const CEmoticonManager& manager, QWidget* parent)
    : QDialog(parent), m_manager(manager) {
    setWindowTitle(Text(kCaption));
    QFont dialogFont = font();
    dialogFont.setFamilies(platform::withKoreanFallbacks(QStringLiteral("돋움")));
    dialogFont.setPointSize(9);
    setFont(dialogFont);

    m_pPathEdit = new QLineEdit;
    m_pPathEdit->setReadOnly(true);
    auto* browse = new QPushButton(Text(kBrowseText));
    m_pShortcutEdit = new QLineEdit;
    m_pShortcutEdit->setMaximumWidth(90);
    m_pAddButton = new QPushButton(Text(kAddText));
    m_pAddButton->setDefault(true);
    m_pAddButton->setEnabled(false);
    auto* cancel = new QPushButton(Text(kCancelText));

    auto* group = new QGroupBox;
    auto* grid = new QGridLayout(group);
    grid->addWidget(Hint(kPictureHint), 0, 0, 1, 2);
    grid->addWidget(m_pPathEdit, 1, 0);
    grid->addWidget(browse, 1, 1);
    grid->addWidget(Hint(kShortcutHint), 2, 0, 1, 2);
    grid->addWidget(m_pShortcutEdit, 3, 0, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pAddButton);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &CAddEmoticonDlg::OnBrowse);
    connect(m_pAddButton, &QPushButton::clicked, this, &CAddEmoticonDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CAddEmoticonDlg::reject);
    connect(m_pShortcutEdit, &QLineEdit::textChanged, this, &CAddEmoticonDlg::OnShortcutEdited);
}

void CAddEmoticonDlg::ShowBox(const char* text) const {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = Text(text);
    request.icon = platform::PromptIcon::Error;
    request.owner = const_cast<CAddEmoticonDlg*>(this);
    platform::prompt().ask(request);
}

void CAddEmoticonDlg::OnBrowse() {
    const QString path =
        QFileDialog::getOpenFileName(this, QString(), QString(), Text(kFilter), nullptr);
    if (!path.isEmpty())
        TakeChosenPicture(path);
    UpdateAddButton();
}

void CAddEmoticonDlg::TakeChosenPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ShowBox(kCannotOpen);
    else if (file.size() > kMaxPictureBytes)
        ShowBox(kTooLarge);
    else
        m_pPathEdit->setText(path);
    UpdateAddButton();
}

// The limit counts bytes of the text as peers store it, not characters.
void CAddEmoticonDlg::OnShortcutEdited() {
    const QString text = m_pShortcutEdit->text();
    if (platform::Cp949Codec::byteLength(text) > kMaxShortcutBytes) {
        const QSignalBlocker blocker(m_pShortcutEdit);
        m_pShortcutEdit->setText(platform::Cp949Codec::leftBytes(text, kMaxShortcutBytes));
    }
    UpdateAddButton();
}

void CAddEmoticonDlg::UpdateAddButton() {
    m_pAddButton->setEnabled(!m_pPathEdit->text().isEmpty() && !m_pShortcutEdit->text().isEmpty());
}

void CAddEmoticonDlg::accept() {
    const QString shortcut = m_pShortcutEdit->text();
    const QString key = m_manager.FindEmoticonByShortcut(shortcut);
    if (!key.isEmpty()) {
        if (!m_manager.IsCustomEmoticon(key)) {
            ShowBox(kBuiltInShortcut);
            return;
        }
        platform::PromptRequest request;
        request.caption = CQuarrowMessengerApp::Instance().GetAppName();
        request.text = Text(kReplaceQuestion);
        request.icon = platform::PromptIcon::Question;
        request.buttons = platform::PromptButtons::YesNo;
        request.owner = this;
        if (platform::prompt().ask(request) != platform::PromptAnswer::Yes)
            return;
    }
    if (shortcut.trimmed().isEmpty()) {
        ShowBox(kBlankShortcut);
        return;
    }
    m_shortcut = shortcut;
    m_path = m_pPathEdit->text();
    QDialog::accept();
}
