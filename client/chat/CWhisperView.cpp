// The chat view's life: construction and destruction, its window, the
// message fonts its skin gives, the receive path of an in-chat file, saving
// the conversation, and the dispatch of its messages and commands to the
// files that handle them.
#include "client/chat/CWhisperView.h"

#include <QDateTime>
#include <QTextCharFormat>

#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/CInviteUserDrawManage.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/ChatBackupRecord.h"
#include "client/chat/ChatConstants.h"
#include "client/chat/WhisperViewSkinViews.h"
#include "client/contacts/CSelectUserDialog.h"
#include "client/mainwnd/CMainView.h"
#include "client/popups/CUserPictureAgent.h"
#include "client/popups/PopupMessages.h"
#include "client/transfer/CTFOWAgent.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/_tagTFOWReceivePath.h"
#include "controls/CCtrlMessageBar.h"
#include "controls/CMultiLineToolTipCtrl.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientMessages.h"
#include "core/ClientSettings.h"
#include "core/DroppedUsers.h"
#include "platform/Clock.h"
#include "platform/FontFaces.h"
#include "platform/Prompt.h"
#include "platform/WindowMessages.h"
#include "skin/SkinLogFont.h"
#include "skin/SkinXPath.h"

namespace {

const char* const kViewWindowName = "Tessaly_WhisperView";
const char* const kReadFailedText = "스킨 파일을 읽을 수 없습니다(분석 오류[CWhisperView]).";
const char* const kNothingShownText = "화면에 표시된 내용이 없습니다.";
const char* const kSavedText = "저장되었습니다. 메시지 사서함에서 확인하실 수 있습니다.";
const char* const kSaveFailedText = "대화 내용을 저장하지 못했습니다.";
const char* const kBackupKind = "WhisperBackup";
const char* const kBackupExtension = "wb";

// Every message font starts as 9 points of "굴림".
const char* const kDefaultFace = "굴림";
constexpr double kDefaultPoints = 9.0;

// The participant tooltip: up 30 seconds, 3 pixels of margin, "굴림체"
// 12 pixels high and 6 wide.
constexpr int kToolTipAutoPopMs = 30000;
constexpr int kToolTipMargin = 3;
const char* const kToolTipFace = "굴림체";
constexpr int kToolTipFontHeight = 12;
constexpr int kToolTipFontWidth = 6;
constexpr int kNormalWeight = 400;
constexpr quint8 kDefaultCharSet = 1;

QTextCharFormat DefaultFormat(bool bold, const QColor& colour) {
    QTextCharFormat format;
    format.setFontFamilies(platform::withKoreanFallbacks(QString::fromUtf8(kDefaultFace)));
    format.setFontPointSize(kDefaultPoints);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    format.setForeground(colour);
    return format;
}

template <typename Value>
bool ReadProperty(const SkinDocumentPtr& document, const QString& name, Value& value) {
    return CSkinManager::GetSinglePropertyValue(document, SkinXPath::Property(name), value);
}

}  // namespace

CWhisperView::CWhisperView(const QStringList& participantIds, CWhisperFrameWnd* frame)
    : m_pFrame(frame),
      m_emoticonManager(std::make_unique<CEmoticonManager>()),
      m_tfowAgent(std::make_unique<CTFOWAgent>()),
      m_views(std::make_unique<SkinViews>()),
      m_drawManage(std::make_unique<CInviteUserDrawManage>()),
      m_messageBar(std::make_unique<CCtrlMessageBar>()) {
    {
        std::lock_guard lock(m_csUserList);
        for (const QString& id : participantIds) {
            if (!m_saUserList.contains(id))
                m_saUserList.append(id);
        }
        m_saAllUserList = m_saUserList;
    }
    // An absent key keeps the marks apart, as "True" does.
    m_bMarkDupPrevention =
        ClientSettingsReader().GetBool(QStringLiteral("MessengerAppInfo"),
                                       QStringLiteral("USER_MARK_DUPLICATION_PREVENTION"), true);
    ConnectControls();
    ConnectLinks();
}

CWhisperView::~CWhisperView() {
    OnDestroy();
    // Later piece requests for this chat's messages find no chat. The chat
    // leaves the register before its pieces go, outside the send chain's
    // lock: the register's lock comes first (see m_csSendChain).
    if (m_pMainView != nullptr)
        m_pMainView->RemoveWhisperView(m_pFrame);
    m_mapRecvChain.clear();
    std::lock_guard lock(m_csSendChain);
    m_mapSendChain.clear();
}

bool CWhisperView::Create(QWidget* frame) {
    if (frame == nullptr)
        return false;
    setParent(frame);
    setObjectName(QString::fromLatin1(kViewWindowName));
    m_registration = platform::MessageDispatcher::instance().registerTarget(*this);
    if (!m_registration.handle())
        return false;
    OnCreate();
    return true;
}

void CWhisperView::OnCreate() {
    SetDefaultCharFormats();
    // Files dropped on the view are offered to the others.
    setAcceptDrops(true);
    m_toolTip = std::make_unique<CMultiLineToolTipCtrl>(this);
    m_toolTip->SetDelayTime(CMultiLineToolTipCtrl::kAutoPopDelay, kToolTipAutoPopMs);
    m_toolTip->SetMargin(QMargins(kToolTipMargin, kToolTipMargin, kToolTipMargin, kToolTipMargin));
    SkinLogFont tipFont;
    tipFont.SetFaceName(QString::fromUtf8(kToolTipFace));
    tipFont.lfHeight = kToolTipFontHeight;
    tipFont.lfWidth = kToolTipFontWidth;
    tipFont.lfWeight = kNormalWeight;
    tipFont.lfCharSet = kDefaultCharSet;
    m_toolTip->setFont(tipFont.ToQFont());
}

void CWhisperView::SetDefaultCharFormats() {
    m_cfNotify = DefaultFormat(true, QColor(102, 102, 102));
    m_cfError = DefaultFormat(false, QColor(128, 0, 0));
    m_cfWarning = DefaultFormat(false, QColor(198, 77, 107));
    m_cfSenderText = DefaultFormat(false, QColor(84, 84, 84));
}

void CWhisperView::SetChatKey(const QString& key) {
    std::lock_guard lock(m_csUserList);
    m_strChatKey = key;
}

QString CWhisperView::GetChatKey() const {
    std::lock_guard lock(m_csUserList);
    return m_strChatKey;
}

bool CWhisperView::ReadSkinViewWndInfo(SkinDocumentPtr document, const QString& skinName,
                                       QString& errorText) {
    try {
        if (!CJSkinView::ReadSkinViewWndInfo(document, skinName, errorText))
            return false;
        errorText = QString::fromUtf8(kReadFailedText);
        if (!document)
            return false;
        ReadSkinCharFormat(document, QStringLiteral("view_notify_msg"), m_cfNotify);
        ReadSkinCharFormat(document, QStringLiteral("view_sender_text_error_msg"), m_cfError);
        ReadSkinCharFormat(document, QStringLiteral("view_sender_text_warning_msg"), m_cfWarning);
        ReadSkinCharFormat(document, QStringLiteral("view_sender_text_msg"), m_cfSenderText);
        return m_drawManage->ReadSkinInfo(document, skinName, errorText);
    } catch (...) {
        return false;
    }
}

// Each property the skin has replaces that part of the format; a missing
// one leaves it as it was.
bool CWhisperView::ReadSkinCharFormat(SkinDocumentPtr document, const QString& prefix,
                                      QTextCharFormat& format) {
    const auto name = [&](const char* part) { return prefix + QLatin1String(part); };
    QString face;
    if (ReadProperty(document, name("_font_face"), face) && !face.isEmpty()) {
        SkinLogFont cut;
        cut.SetFaceName(face);
        format.setFontFamilies(platform::withKoreanFallbacks(cut.lfFaceName));
    }
    SkinColorRef colour = 0;
    if (ReadProperty(document, name("_font_color"), colour))
        format.setForeground(SkinColorToQColor(colour));
    bool effect = false;
    if (ReadProperty(document, name("_font_bold"), effect))
        format.setFontWeight(effect ? QFont::Bold : QFont::Normal);
    if (ReadProperty(document, name("_font_italic"), effect))
        format.setFontItalic(effect);
    if (ReadProperty(document, name("_font_underline"), effect))
        format.setFontUnderline(effect);
    if (ReadProperty(document, name("_font_strikeout"), effect))
        format.setFontStrikeOut(effect);
    return true;
}

// An in-chat file arriving on the receiving side: the registry knows where
// it goes, how large it was offered and whether the user agreed to replace
// a file of its name, and from now on which connection carries it. Only a
// file that this side receives, has accepted and is not receiving yet is
// written: a peer cannot choose the target of a file it offered nobody,
// nor take over one that arrives already.
bool CWhisperView::GetTfowReceivePath(_tagTFOWReceivePath& record) {
    _tagTFOWFileData entry;
    if (!m_tfowAgent->GetTransfer3(TfowRole::Receiving, record.strSenderId, record.nFileNumber,
                                   record.nSequenceIndex, entry) ||
        !entry.bWaiting || entry.HasConnection())
        return false;
    record.strFolder = entry.strFolder;
    record.strFileName = entry.strFileName;
    record.nFileSize = entry.nFileSize;
    record.bReplaceExisting = entry.bConfirmed;
    m_tfowAgent->SetClientSocketId(record.strSenderId, record.nFileNumber, record.nSequenceIndex,
                                   TransferSide::Service, record.nTransferId);
    return true;
}

bool CWhisperView::SaveChatContent() {
    if (m_strBackupPath.isEmpty()) {
        CQuarrowMessengerApp& app = CQuarrowMessengerApp::Instance();
        const QString folder =
            app.GetMDFolder(QString::fromLatin1(kBackupKind), CMyInfo_::GetUserId());
        const qint64 seconds = platform::clock().now().toSecsSinceEpoch();
        m_strBackupPath = QStringLiteral("%1%2%3.%4")
                              .arg(folder)
                              .arg(seconds)
                              .arg(app.NextSequence(), 2, 10, QLatin1Char('0'))
                              .arg(QLatin1String(kBackupExtension));
    }
    return WriteChatBackup(m_strBackupPath);
}

// The start notice alone is nothing worth keeping. The user hears whether
// the backup was written.
void CWhisperView::OnSaveChatContent() {
    const QString shown = GetOutputView()->toPlainText().trimmed();
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.owner = this;
    if (shown.isEmpty() || shown == QString::fromUtf8(ChatBackupRecord::kStartNotice)) {
        request.text = QString::fromUtf8(kNothingShownText);
        request.icon = platform::PromptIcon::Warning;
    } else if (SaveChatContent()) {
        request.text = QString::fromUtf8(kSavedText);
        request.icon = platform::PromptIcon::Information;
    } else {
        CLogFile::Instance().Write(
            "[ ERROR ] CWhisperView::OnSaveChatContent() - the chat backup was not written.");
        request.text = QString::fromUtf8(kSaveFailedText);
        request.icon = platform::PromptIcon::Error;
    }
    platform::prompt().ask(request);
}

std::intptr_t CWhisperView::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                          std::intptr_t lParam) {
    switch (message) {
        case platform::WM_COMMAND:
            OnCommand(static_cast<int>(wParam & 0xFFFF));
            return 0;
        case platform::WM_TIMER:
            OnTimer(wParam);
            return 0;
        case UM_USER_PICTURE_ARRIVED:
            if (const auto* arrived = reinterpret_cast<const _tagUserPictureArrived*>(lParam))
                OnPictureArrived(arrived->m_strUserId, arrived->m_strPath);
            return 0;
        case chat::UM_SHOW_INVITE_DIALOG:
            OnShowInviteDialog();
            return 0;
        case UM_DROP_USERS:
            OnInviteUsers(reinterpret_cast<const QStringList*>(wParam));
            return 0;
        case chat::UM_DROP_INVITE_USERS:
            OnDroppedUsers(wParam, lParam);
            return 0;
        case chat::UM_ENABLE_WHISPER_VIEW:
            EnableInput(1);
            return 0;
        case chat::UM_DISABLE_WHISPER_VIEW:
            EnableInput(0);
            return 0;
        case transfer::UM_TRANSFER_EVENT:
            OnTfowSendEvent(wParam, lParam);
            return 0;
        case transfer::UM_TRANSFER_PROGRESS:
            OnTfowReceiveEvent(wParam, lParam);
            return 0;
        case chat::UM_V2CHAT_STATUS:
            OnV2ChatStatus(wParam, lParam);
            return 0;
        default:
            return 0;
    }
}

bool CWhisperView::OnCommand(int commandId) {
    if (commandId >= chat::kFirstPresentationCommand &&
        commandId <= chat::kLastPresentationCommand) {
        OnPresentationMethod(commandId);
        return true;
    }
    switch (commandId) {
        case chat::kSendCommand:
            SendChatMessage();
            return true;
        case chat::kSaveCommand:
            OnSaveChatContent();
            return true;
        case chat::kPrintCommand:
            OnPrint();
            return true;
        case chat::kFontCommand:
            OnFontButton();
            return true;
        case chat::kToggleParticipantsCommand:
            OnToggleParticipantArea();
            return true;
        case chat::kEmoticonCommand:
            OnEmoticonButton();
            return true;
        case chat::kEditCopyCommand:
        case chat::kEditCutCommand:
        case chat::kEditPasteCommand:
        case chat::kEditUndoCommand:
            // Edit commands always mean the input, whichever control has
            // the focus.
            return GetInputEdit()->OnCommand(commandId);
        case chat::kUserInfoCommand:
            OnUserInfo();
            return true;
        case chat::kChangeMyPictureCommand:
            OnChangeMyPicture();
            return true;
        case chat::kInviteCommand:
            OnInviteButton();
            return true;
        case chat::kAddUserCommand:
            OnAddUser();
            return true;
        case chat::kSendFileCommand:
            OnSendFileButton();
            return true;
        case chat::kVideoChatCommand:
            RequestVideoChat();
            return true;
        case chat::kVoiceChatCommand:
            RequestVoiceChat();
            return true;
        case chat::kRemoteControlCommand:
            RequestRemoteControl();
            return true;
        default:
            return false;
    }
}

COutputChatEditView* CWhisperView::GetOutputView() const {
    return &m_views->output;
}

CRichEditCtrlEx* CWhisperView::GetInputEdit() const {
    return &m_views->input;
}

CInviteUserListView* CWhisperView::GetParticipantList() const {
    return &m_views->participants;
}
