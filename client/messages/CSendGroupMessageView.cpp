#include "client/messages/CSendGroupMessageView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include "client/messages/CGroupMessageReceiverModifyDlg.h"
#include "client/messages/CSendGroupMessageFrameWnd.h"
#include "controls/Cp949ByteLimit.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientSettings.h"
#include "core/DroppedUsers.h"
#include "core/TreeData.h"
#include "platform/Prompt.h"

namespace {

const char* const kStoreText = "사서함에 보관";
const char* const kUrgentText = "긴급 메시지";
const char* const kOptionText = "추가옵션";
const char* const kTitleLabelText = "제  목";
const char* const kEditFontFace = "돋움체";
const char* const kMessengerAppInfo = "MessengerAppInfo";
const char* const kStoreKey = "SEND_GROUP_MESSAGE_SAVE";
const char* const kFailedCaption = "전송 실패";
const char* const kSucceededCaption = "전송 성공";
const char* const kNoReceiverText =
    "동보 메시지를 수신할 사용자가 없습니다. 수신자를 추가하여 주세요.";
const char* const kNoTitleText =
    "동보 메시지 제목을 입력하지 않으셨습니다. 제목을 입력하여 주세요.";
const char* const kSucceededText = "동보 메시지 전송이 성공하였습니다.";
const char* const kFailedText = "동보 메시지 전송이 실패하였습니다.\r\n\r\n%1";
const char* const kFileInfoText = "\r\n\r\n파일 정보 : ";
constexpr int kEditFontPixels = 12;
constexpr SkinColorRef kWhite = 0xFFFFFF;
// Directory states up to this one are people; the others departments.
constexpr int kLastPersonState = 5;

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

void Tell(QObject* owner, const QString& caption, const QString& text, platform::PromptIcon icon) {
    platform::PromptRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = icon;
    request.owner = owner;
    platform::prompt().ask(request);
}

}  // namespace

CSendGroupMessageView::CSendGroupMessageView(const QStringList& userIds,
                                             const QString& departmentId, int withSubDepartments,
                                             CSendGroupMessageFrameWnd* frame)
    : CCommandSkinView(nullptr), m_pFrame(frame) {
    if (!departmentId.isEmpty())
        AddGroupMessageReceiver(m_receivers, QString(), departmentId,
                                withSubDepartments == 1 ? 1 : 0);
    for (const QString& userId : userIds)
        AddGroupMessageReceiver(m_receivers, userId, QString(), 0);
    ConnectCommandButtons({{&m_btnAddFile, kAddFileCommand},
                           {&m_btnRemoveFile, kRemoveFileCommand},
                           {&m_btnAddReceiver, kAddReceiverCommand},
                           {&m_btnSend, kSendCommand},
                           {&m_btnClose, kCloseCommand}});
    QObject::connect(&m_chkStore, &QAbstractButton::clicked, this, [this] {
        platform::sendMessage(handle(), platform::WM_COMMAND, kStoreCheckCommand, 0);
    });
}

CSendGroupMessageView::~CSendGroupMessageView() {
    Unregister();
}

// --- skin ---

bool CSendGroupMessageView::InitializeSkin(const QString& skinName, QString& errorText,
                                           const CSkinManager* manager, bool defer) {
    // The last three buttons follow the pictures in the skin's order; the
    // view is ready once they are read too.
    const bool read =
        ReadSkinElements(skinName, errorText, manager, true,
                         {
                             {m_staticTitle, "sgv_static_title_text", 0},
                             {m_staticOption, "sgv_static_addition_option_text", 0},
                             {m_title, "sgv_custom_title", 0},
                             {m_receiverField, "sgv_custom_receiver_list", 0},
                             {m_fileList, "sgv_custom_file_list", 0},
                             {m_body, "sgv_custom_message_edit", 0},
                             {m_btnAddFile, "sgv_btn_add_attaching_file", kAddFileCommand},
                             {m_btnRemoveFile, "sgv_btn_remove_attaching_file", kRemoveFileCommand},
                             {m_chkStore, "sgv_chk_store_mb", kStoreCheckCommand},
                             {m_chkUrgent, "sgv_chk_emergency_message", kUrgentCheckCommand},
                         },
                         {
                             {m_pictures[0], "sgv_po_splitter_bar"},
                             {m_pictures[1], "sgv_po_attaching_message_header_left"},
                             {m_pictures[2], "sgv_po_attaching_message_header_right"},
                             {m_pictures[3], "sgv_po_attaching_message_header_middle"},
                             {m_pictures[4], "sgv_po_attaching_message_header_text"},
                             {m_pictures[5], "sgv_po_attaching_message_header_text_icon"},
                             {m_pictures[6], "sgv_po_attaching_file_header_left"},
                             {m_pictures[7], "sgv_po_attaching_file_header_right"},
                             {m_pictures[8], "sgv_po_attaching_file_header_middle"},
                             {m_pictures[9], "sgv_po_attaching_file_header_text"},
                             {m_pictures[10], "sgv_po_attaching_file_header_text_icon"},
                             {m_pictures[11], "sgv_po_bottom_left"},
                             {m_pictures[12], "sgv_po_bottom_right"},
                             {m_pictures[13], "sgv_po_bottom_middle"},
                         });
    if (!read ||
        !m_btnAddReceiver.SetSkin(*manager, QStringLiteral("sgv_btn_add_receiver"), 0,
                                  kAddReceiverCommand, this, this, errorText) ||
        !m_btnSend.SetSkin(*manager, QStringLiteral("sgv_btn_send"), 0, kSendCommand, this, this,
                           errorText) ||
        !m_btnClose.SetSkin(*manager, QStringLiteral("sgv_btn_close"), 0, kCloseCommand, this, this,
                            errorText))
        return false;
    SetSkinReady(!defer);
    return true;
}

void CSendGroupMessageView::SkinObjectDraw(QPainter& painter) {
    CJSkinView::SkinObjectDraw(painter);
    DrawPictures(painter, m_pictures);
}

void CSendGroupMessageView::SkinControlAdjustPosition() {
    AdjustControls({&m_staticTitle, &m_staticOption, &m_title, &m_receiverField, &m_fileList,
                    &m_body, &m_btnAddFile, &m_btnRemoveFile, &m_chkStore, &m_chkUrgent,
                    &m_btnAddReceiver, &m_btnSend, &m_btnClose});
}

void CSendGroupMessageView::OnSkinInitialUpdate() {
    CJSkinView::OnSkinInitialUpdate();
    m_chkStore.setText(Utf8(kStoreText));
    m_chkUrgent.setText(Utf8(kUrgentText));
    m_staticOption.setText(Utf8(kOptionText));
    m_staticTitle.setText(Utf8(kTitleLabelText));
    if (!m_bFirstUpdateDone)
        SetUpOnce();
    // A new skin paints its own caption: the counts go on it again.
    UpdateReceiverText();
    if (!m_bFirstUpdateDone)
        m_title.setFocus();
    m_bFirstUpdateDone = true;
}

void CSendGroupMessageView::SetUpOnce() {
    QFont font(Utf8(kEditFontFace));
    font.setPixelSize(kEditFontPixels);
    font.setWeight(QFont::Normal);
    m_title.setFont(font);
    m_receiverField.setFont(font);
    m_receiverField.SetBackgroundColor(kWhite);
    m_body.setFont(font);
    m_body.setLineWrapMode(QPlainTextEdit::NoWrap);
    m_body.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_body.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_title.setValidator(new Cp949ByteLimit(kTitleMaxBytes, &m_title));
    m_title.installEventFilter(this);
    m_body.installEventFilter(this);

    m_fileList.SetSendGroupMessageView(this);
    m_fileList.InitColumns();
    m_chkStore.setChecked(ClientSettingsReader().GetBool(QString::fromLatin1(kMessengerAppInfo),
                                                         QString::fromLatin1(kStoreKey), false));
}

// --- messages ---

std::intptr_t CSendGroupMessageView::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                                   std::intptr_t lParam) {
    switch (message) {
        case platform::WM_COMMAND:
            return OnCommand(static_cast<int>(wParam & 0xFFFF)) ? 1 : 0;
        case UM_ADD_USERS:
            OnDroppedEntries(wParam, lParam);
            return 0;
        default:
            return 0;
    }
}

bool CSendGroupMessageView::OnCommand(int command) {
    switch (command) {
        case kSendCommand:
            OnSend();
            return true;
        case kAddReceiverCommand:
            OnAddReceiver();
            return true;
        case kAddFileCommand:
            m_fileList.AddFilesByDialog();
            return true;
        case kRemoveFileCommand:
            m_fileList.DeleteSelectedFiles();
            return true;
        case kCloseCommand:
            CloseFrame();
            return true;
        case kStoreCheckCommand:
            OnStoreCheck();
            return true;
        default:
            return false;
    }
}

void CSendGroupMessageView::OnStoreCheck() {
    ClientSettingsWriter().WriteBool(QString::fromLatin1(kMessengerAppInfo),
                                     QString::fromLatin1(kStoreKey), m_chkStore.isChecked());
}

// The window may be closed while the picker runs (the logout closes it): the
// picker goes with the view, and nothing of the view is touched afterwards.
void CSendGroupMessageView::OnAddReceiver() {
    const QPointer<CSendGroupMessageView> alive(this);
    const QPointer<CGroupMessageReceiverModifyDlg> picker =
        new CGroupMessageReceiverModifyDlg(m_receivers, this);
    picker->exec();
    if (!alive)
        return;
    delete picker.data();
    UpdateReceiverText();
}

// --- receivers ---

void CSendGroupMessageView::UpdateReceiverText() {
    m_receiverField.setText(m_receivers.ReceiverText());
    if (m_pFrame != nullptr)
        m_pFrame->UpdateCaption(m_receivers.CountOfKind(_tagGroupMessageReceiver::kDepartment),
                                m_receivers.CountOfKind(_tagGroupMessageReceiver::kUser));
}

void CSendGroupMessageView::OnDroppedEntries(std::uintptr_t wParam, std::intptr_t lParam) {
    const DroppedUsers* entries = droppedUsersOf(wParam, lParam);
    if (entries == nullptr)
        return;
    for (const _tagTreeData& entry : *entries)
        OnDroppedEntry(entry);
    UpdateReceiverText();
}

// A user alone; a department without the departments below it.
void CSendGroupMessageView::OnDroppedEntry(const _tagTreeData& entry) {
    if (entry.strID.isEmpty() || entry.strID == CMyInfo_::GetUserId())
        return;
    if (entry.nState >= 0 && entry.nState <= kLastPersonState)
        AddGroupMessageReceiver(m_receivers, entry.strID, QString(), 0);
    else
        AddGroupMessageReceiver(m_receivers, QString(), entry.strID, 0);
}

// --- attachments ---

void CSendGroupMessageView::AddFiles(const QStringList& paths) {
    for (const QString& path : paths) {
        QString errorText;
        if (m_fileList.AddFile(path, errorText))
            continue;
        Tell(this, CQuarrowMessengerApp::Instance().GetAppName(),
             errorText + Utf8(kFileInfoText) + path, platform::PromptIcon::Error);
    }
}

std::vector<_tagGroupMessageAttachment> CSendGroupMessageView::Attachments() const {
    std::vector<_tagGroupMessageAttachment> attachments;
    const FileListModel& rows = m_fileList.Model();
    attachments.reserve(std::size_t(rows.Count()));
    for (int row = 0; row < rows.Count(); ++row) {
        const AttachedFile& file = rows.At(row);
        attachments.push_back({file.fileName, file.path, QString::number(file.size)});
    }
    return attachments;
}

// --- sending ---

void CSendGroupMessageView::TellFailure(const QString& text) {
    Tell(this, Utf8(kFailedCaption), text, platform::PromptIcon::Error);
}

void CSendGroupMessageView::OnSend() {
    if (m_bSending)
        return;
    if (m_receivers.IsEmpty()) {
        TellFailure(Utf8(kNoReceiverText));
        return;
    }
    GroupMessageUploadRequest request;
    request.title = m_title.text().trimmed();
    request.body = m_body.toPlainText().trimmed();
    if (request.title.isEmpty()) {
        TellFailure(Utf8(kNoTitleText));
        m_title.setFocus();
        return;
    }
    request.receivers = m_receivers.Entries();
    request.attachments = Attachments();
    request.keepCopy = m_chkStore.isChecked();
    request.urgent = m_chkUrgent.isChecked();
    request.parent = this;

    const GroupMessageUploadResult result = RunUpload(request);
    if (result.result == GroupMessageUploadResult::kIdOk) {
        Tell(this, Utf8(kSucceededCaption), Utf8(kSucceededText),
             platform::PromptIcon::Information);
        CloseFrame();
        return;
    }
    TellFailure(Utf8(kFailedText).arg(result.errorText));
}

GroupMessageUploadResult CSendGroupMessageView::RunUpload(
    const GroupMessageUploadRequest& request) {
    GroupMessageUpload* upload = InstalledGroupMessageUpload();
    if (upload == nullptr) {
        CLogFile::Instance().Write("[ ERROR ] CSendGroupMessageView::OnSend() - no upload.");
        return {};
    }
    m_bSending = true;
    if (m_pFrame != nullptr)
        m_pFrame->setEnabled(false);
    const GroupMessageUploadResult result = upload->Run(request);
    m_bSending = false;
    if (m_pFrame != nullptr)
        m_pFrame->setEnabled(true);
    return result;
}

// --- clipboard keys ---

// Only the letters count with Ctrl: the function and number-pad keys whose
// codes equal the letters' lower-case codes keep their own meaning.
bool CSendGroupMessageView::OnClipboardKey(QWidget* edit, int key) {
    const bool title = edit == &m_title;
    switch (key) {
        case Qt::Key_V:
            title ? m_title.paste() : m_body.paste();
            return true;
        case Qt::Key_C:
            title ? m_title.copy() : m_body.copy();
            return true;
        case Qt::Key_X:
            title ? m_title.cut() : m_body.cut();
            return true;
        case Qt::Key_A:
            if (title) {
                m_title.selectAll();
            } else {
                m_body.selectAll();
                m_body.ensureCursorVisible();
            }
            return true;
        default:
            return false;
    }
}

bool CSendGroupMessageView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == &m_title || watched == &m_body) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        if (modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::KeypadModifier) &&
            OnClipboardKey(static_cast<QWidget*>(watched), key->key()))
            return true;
    }
    return CCommandSkinView::eventFilter(watched, event);
}
