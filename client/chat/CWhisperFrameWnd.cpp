#include "client/chat/CWhisperFrameWnd.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QVariant>

#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ChatConstants.h"
#include "client/chat/ParticipantLabels.h"
#include "client/chat/WhisperFrameRules.h"
#include "client/mainwnd/CMainView.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/ClientSettings.h"
#include "core/FormatUserDisplayName.h"
#include "platform/MessageDispatcher.h"
#include "platform/Prompt.h"
#include "platform/WindowMessages.h"
#include "skin/CSkinManager.h"
#include "skin/SkinErrorBox.h"
#include "skin/SkinRectOps.h"

namespace {

const char* const kSkinFile = "Whisper.xml";
const char* const kTopMostButton = "mvmp_btn_top_most";
const char* const kNoViewText = "CJSkinView 윈도우가 생성되지 않았습니다.(생성 오류).";
const char* const kFrameReadFailedText =
    "스킨 파일을 읽을 수 없습니다(분석 오류[CWhisperFrameWnd]).";
const char* const kCloseWhileReceivingText =
    "상대방으로부터 대용량 메시지를 수신 중입니다. 종료하시겠습니까?";
const char* const kCloseCaption = "대화창";
// The property of the picker widget that says it is attached to the frame.
const char* const kAttachedProperty = "attached";

constexpr int kOpaque = 255;

}  // namespace

CWhisperFrameWnd::CWhisperFrameWnd(const QStringList& users, bool flash)
    : CJSkinFrameWnd(QString()), m_bFlash(flash), m_saInitUserList(users) {
    connect(&m_btnTopMost, &QAbstractButton::clicked, this, [this] {
        platform::sendMessage(CJSkinFrameWnd::GetWindowHandle(), platform::WM_COMMAND,
                              static_cast<std::uintptr_t>(chat::kTopMostCommand), 0);
    });
}

CWhisperFrameWnd::~CWhisperFrameWnd() {
    if (m_bWatchingInput)
        qApp->removeEventFilter(this);
    // A frame deleted without being closed still ends its view while the
    // frame's own parts live.
    if (CWhisperView* view = m_pView.exchange(nullptr)) {
        SetSkinView(nullptr);
        delete view;
    }
}

// --- window ---

bool CWhisperFrameWnd::Create() {
    if (!CJSkinFrameWnd::Create())
        return false;
    m_bWindowCreated = true;
    raise();
    if (m_bFlash)
        StartFlash();
    return true;
}

platform::WindowHandle CWhisperFrameWnd::GetWindowHandle() const {
    return m_bWindowCreated ? CJSkinFrameWnd::GetWindowHandle() : platform::WindowHandle();
}

bool CWhisperFrameWnd::InitializeSkin(const QString& skinName, QString& errorText) {
    return CJSkinFrameWnd::InitializeSkin(skinName, errorText, nullptr, false);
}

void CWhisperFrameWnd::SetOpacity(int alpha) {
    setWindowOpacity(static_cast<double>(std::clamp(alpha, 0, kOpaque)) / kOpaque);
}

QRect CWhisperFrameWnd::WindowRect() const {
    return frameGeometry();
}

void CWhisperFrameWnd::MoveWindowTo(const QPoint& topLeft) {
    move(topLeft);
}

void CWhisperFrameWnd::SetWindowRect(const QRect& rect) {
    SetOuterGeometry(rect);
}

// A hidden chat keeps the state for when it is shown.
void CWhisperFrameWnd::ShowMaximized() {
    if (isVisible())
        showMaximized();
    else
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void CWhisperFrameWnd::ShowWindow() {
    show();
}

void CWhisperFrameWnd::HideWindow() {
    hide();
}

void CWhisperFrameWnd::Minimize() {
    showMinimized();
}

void CWhisperFrameWnd::BringToFront() {
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void CWhisperFrameWnd::UpdateTitle() {
    CWhisperView* view = m_pView.load();
    QStringList ids;
    if (view != nullptr)
        view->GetParticipants(ids);
    const auto labelOf = [&](const QString& id) {
        const QString name = FormatUserDisplayName(ReadParticipantEntry(id).nameText, 1);
        return view->GetUserPresentationText(id, name);
    };
    m_strTitle = whisperframe::MakeWhisperTitle(ids, CMyInfo_::GetUserId(), labelOf, m_strTitle,
                                                chat::kTitleMaxNames);
    setWindowTitle(m_strTitle);
    update();
}

// --- flashing ---

void CWhisperFrameWnd::StartFlash() {
    m_bFlash = true;
    platform::setTimer(CJSkinFrameWnd::GetWindowHandle(), chat::kFlashTimer, chat::kFlashPeriodMs);
    if (!m_bWatchingInput) {
        qApp->installEventFilter(this);
        m_bWatchingInput = true;
    }
}

void CWhisperFrameWnd::StopFlash() {
    m_bFlash = false;
    platform::killTimer(CJSkinFrameWnd::GetWindowHandle(), chat::kFlashTimer);
    if (m_hPopupWnd) {
        platform::postMessage(m_hPopupWnd, platform::WM_CLOSE);
        m_hPopupWnd = {};
    }
    if (m_bWatchingInput) {
        qApp->removeEventFilter(this);
        m_bWatchingInput = false;
    }
}

void CWhisperFrameWnd::OnFlashTimer() {
    m_bFlashPhase = !m_bFlashPhase;
    if (m_bFlashPhase)
        QApplication::alert(this, chat::kFlashPeriodMs);
}

void CWhisperFrameWnd::SetPopupId(platform::WindowHandle popup) {
    m_hPopupWnd = popup;
}

bool CWhisperFrameWnd::IsInsideFrame(const QObject* object) const {
    if (!object->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(object);
    return widget == this || isAncestorOf(widget);
}

bool CWhisperFrameWnd::eventFilter(QObject* watched, QEvent* event) {
    if (m_bFlash && IsInsideFrame(watched)) {
        const QEvent::Type type = event->type();
        bool stops = type == QEvent::KeyPress;
        if (type == QEvent::MouseButtonPress) {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            stops = button == Qt::LeftButton || button == Qt::RightButton;
        }
        if (stops)
            StopFlash();
    }
    return CJSkinFrameWnd::eventFilter(watched, event);
}

// A minimised window that the window system calls active has not been seen
// yet: the flashing goes on until it is restored (changeEvent).
void CWhisperFrameWnd::OnActivate(int state) {
    CWhisperView* view = m_pView.load();
    if (isVisible() && !isMinimized() && (state == 1 || state == 2) && m_bFlash) {
        StopFlash();
        if (view != nullptr)
            platform::setTimer(view->handle(), chat::kCaretToEndTimer, chat::kCaretToEndMs);
    }
    if (view != nullptr)
        view->OnFrameActivate(state);
}

void CWhisperFrameWnd::changeEvent(QEvent* event) {
    CJSkinFrameWnd::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        OnActivate(isActiveWindow() ? 1 : 0);
    else if (event->type() == QEvent::WindowStateChange && m_bFlash && !isMinimized() &&
             isActiveWindow())
        OnActivate(1);
}

// --- stay on top ---

void CWhisperFrameWnd::ToggleTopMost() {
    m_bTopMost = !m_bTopMost;
    m_btnTopMost.SetSelected(m_bTopMost);
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == m_bTopMost)
        return;
    // A window whose flags change is hidden and made anew: it is shown
    // again in the state and at the place it had.
    const bool shown = isVisible();
    const Qt::WindowStates state = windowState();
    const QRect place = geometry();
    setWindowFlag(Qt::WindowStaysOnTopHint, m_bTopMost);
    setGeometry(place);
    setWindowState(state);
    if (shown)
        show();
}

// --- messages ---

std::intptr_t CWhisperFrameWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                              std::intptr_t lParam) {
    switch (message) {
        case platform::WM_TIMER:
            if (wParam == chat::kFlashTimer)
                OnFlashTimer();
            return 0;
        case platform::WM_COMMAND:
            if (static_cast<int>(wParam & 0xFFFF) == chat::kTopMostCommand) {
                ToggleTopMost();
                return 1;
            }
            break;
        case chat::UM_SKIN_CHANGED:
            OnSkinChanged();
            return 0;
        case chat::UM_ENABLE_WHISPER_VIEW:
        case chat::UM_DISABLE_WHISPER_VIEW:
            if (CWhisperView* view = m_pView.load())
                view->EnableInput(message == chat::UM_ENABLE_WHISPER_VIEW ? 1 : 0);
            return 0;
        case chat::UM_PRESENTATION_METHOD_CHANGED:
            if (CWhisperView* view = m_pView.load())
                view->RelabelParticipants();
            return 0;
        default:
            break;
    }
    return CJSkinFrameWnd::handleMessage(message, wParam, lParam);
}

// Closing drops a message still arriving in pieces, so the user is asked.
void CWhisperFrameWnd::closeEvent(QCloseEvent* event) {
    CWhisperView* view = m_pView.load();
    if (view != nullptr && view->HasPendingIncomingPieces()) {
        platform::PromptRequest request;
        request.caption = QString::fromUtf8(kCloseCaption);
        request.text = QString::fromUtf8(kCloseWhileReceivingText);
        request.icon = platform::PromptIcon::Question;
        request.buttons = platform::PromptButtons::YesNo;
        request.owner = this;
        if (platform::prompt().ask(request) != platform::PromptAnswer::Yes) {
            event->ignore();
            return;
        }
    }
    CJSkinFrameWnd::closeEvent(event);
}

void CWhisperFrameWnd::moveEvent(QMoveEvent* event) {
    CJSkinFrameWnd::moveEvent(event);
    PlaceEmoticonWnd();
}

// --- skin ---

// The skin is applied without the first skinning's rule that closes a frame
// whose skin fails: a chat under way stays open, however many changes fail.
void CWhisperFrameWnd::OnSkinChanged() {
    setUpdatesEnabled(false);
    const QString skinName = SkinNameSetting(ClientSettingsReader());
    QString errorText;
    const bool skinned = InitializeSkinInner(skinName, errorText, nullptr, false);
    setUpdatesEnabled(true);
    if (skinned) {
        repaint();
        return;
    }
    update();
    ShowSkinErrorBox(this, errorText);
}

bool CWhisperFrameWnd::InitializeSkinInner(const QString& skinName, QString& errorText,
                                           const CSkinManager* manager, bool skipView) {
    m_bSkinInitialized = false;
    CSkinManager ownManager;
    if (manager == nullptr) {
        if (!ownManager.Open(skinName, QString::fromLatin1(kSkinFile), errorText))
            return false;
        manager = &ownManager;
    }
    if (!CJSkinFrameWnd::InitializeSkinInner(skinName, errorText, manager, true))
        return false;
    if (!m_btnTopMost.SetSkin(*manager, QString::fromLatin1(kTopMostButton), 0,
                              chat::kTopMostCommand, this, this, errorText))
        return false;
    // A new skin shows the state the button stands for.
    m_btnTopMost.SetSelected(m_bTopMost);
    if (skipView)
        return true;
    if (!InitializeSkinView(skinName, errorText, manager))
        return false;
    m_bSkinInitialized = true;
    SetSkinInitialized(true);
    OnSkinSize(width(), height());
    OnSkinInitialUpdate();
    return true;
}

bool CWhisperFrameWnd::InitializeSkinView(const QString& skinName, QString& errorText,
                                          const CSkinManager* manager) {
    if (m_pView.load() == nullptr) {
        errorText = QString::fromUtf8(kNoViewText);
        return false;
    }
    return CJSkinFrameWnd::InitializeSkinView(skinName, errorText, manager);
}

bool CWhisperFrameWnd::ReadSkinFrameWndInfo(SkinDocumentPtr document, const QString& skinName,
                                            QString& errorText) {
    try {
        if (!CJSkinFrameWnd::ReadSkinFrameWndInfo(document, skinName, errorText))
            return false;
    } catch (...) {
        return false;
    }
    if (!document) {
        errorText = QString::fromUtf8(kFrameReadFailedText);
        return false;
    }
    // The skin's caption text replaces the window's title; the chat keeps
    // the names of its participants.
    if (!m_strTitle.isEmpty())
        setWindowTitle(m_strTitle);
    return true;
}

void CWhisperFrameWnd::SkinControlAdjustPosition() {
    if (!m_bSkinInitialized)
        return;
    CJSkinFrameWnd::SkinControlAdjustPosition();
    m_btnTopMost.OnParentResize(this, skinRectFromQRect(rect()));
}

QPoint CWhisperFrameWnd::GetMinTrackSize() const {
    return CJSkinFrameWnd::GetMinTrackSize();
}

// --- view ---

bool CWhisperFrameWnd::CreateView() {
    auto* view = new CWhisperView(m_saInitUserList, this);
    m_saInitUserList.clear();
    if (!view->Create(this)) {
        delete view;
        CLogFile::Instance().Write("[ ERROR ] CWhisperFrameWnd::CreateView() - view not created.");
        return false;
    }
    view->show();
    m_pView.store(view);
    SetSkinView(view);
    return true;
}

void CWhisperFrameWnd::DestroyView() {
    SavePlacement();
    CWhisperView* view = m_pView.exchange(nullptr);
    if (view == nullptr)
        return;
    SetSkinView(nullptr);
    // The view's end takes its chat out of the main view's register.
    delete view;
}

void CWhisperFrameWnd::SavePlacement() const {
    whisperframe::WriteWhisperPlacement(ClientSettingsWriter(), frameGeometry(), isMaximized());
}

// --- emoticon picker ---

void CWhisperFrameWnd::SetEmoticonWnd(QWidget* picker) {
    m_pEmoticonWnd = picker;
    PlaceEmoticonWnd();
}

bool CWhisperFrameWnd::IsEmoticonWndAttached() const {
    if (m_pEmoticonWnd.isNull())
        return false;
    return m_pEmoticonWnd->property(kAttachedProperty).toBool();
}

void CWhisperFrameWnd::PlaceEmoticonWnd() {
    if (!IsEmoticonWndAttached())
        return;
    const QRect client(mapToGlobal(QPoint(0, 0)), size());
    m_pEmoticonWnd->move(
        whisperframe::EmoticonPickerTopLeft(client, m_pEmoticonWnd->frameGeometry().size()));
}

// --- chat ---

void CWhisperFrameWnd::SetMainView(CMainView& view) {
    m_pMainView = &view;
    if (CWhisperView* whisperView = m_pView.load())
        whisperView->SetMainView(&view);
}

QString CWhisperFrameWnd::GetChatKey() const {
    CWhisperView* view = m_pView.load();
    return view != nullptr ? view->GetChatKey() : QString();
}

void CWhisperFrameWnd::SetChatKey(const QString& key) {
    if (CWhisperView* view = m_pView.load())
        view->SetChatKey(key);
}

QStringList CWhisperFrameWnd::GetParticipants() const {
    QStringList ids;
    if (CWhisperView* view = m_pView.load())
        view->GetParticipants(ids);
    return ids;
}

bool CWhisperFrameWnd::IsParticipant(const QString& userId) const {
    CWhisperView* view = m_pView.load();
    return view != nullptr && view->IsParticipant(userId);
}

WhisperView* CWhisperFrameWnd::GetWhisperView() const {
    return m_pView.load();
}

platform::WindowHandle CWhisperFrameWnd::GetWhisperViewWindow() const {
    CWhisperView* view = m_pView.load();
    return view != nullptr ? view->handle() : platform::WindowHandle();
}

bool CWhisperFrameWnd::GetTfowReceivePath(_tagTFOWReceivePath& record) {
    CWhisperView* view = m_pView.load();
    return view != nullptr && view->GetTfowReceivePath(record);
}

void CWhisperFrameWnd::ReceiveChatMessage(const QString& header, const QString& body,
                                          const QString& sender, int) {
    if (CWhisperView* view = m_pView.load())
        view->ReceiveChatMessage(header, body, sender, 0);
}

void CWhisperFrameWnd::ReceiveAbsenceMessage(const QString& fontInfo, const QString& text,
                                             const QString& sender) {
    if (CWhisperView* view = m_pView.load())
        view->ReceiveAbsenceMessage(fontInfo, text, sender);
}

// Users named by a packet that names no sender are refused: nobody in the
// chat vouches for them. Whether the sender is in the chat is the view's to
// decide, for invitations and joins alike.
bool CWhisperFrameWnd::NamesItsSender(const QString& sender, const char* where) const {
    if (!sender.isEmpty())
        return true;
    CLogFile::Instance().Write(
        "[ WARNING ] CWhisperFrameWnd::%s() - users named by a packet without a sender are "
        "refused.",
        where);
    return false;
}

void CWhisperFrameWnd::UserJoined(const QString& text, const QString& sender) {
    CWhisperView* view = m_pView.load();
    if (view != nullptr && NamesItsSender(sender, "UserJoined"))
        view->UserJoined(text, sender);
}

void CWhisperFrameWnd::AddParticipants(const QString& text, const QString& sender) {
    CWhisperView* view = m_pView.load();
    if (view != nullptr && NamesItsSender(sender, "AddParticipants"))
        view->AddParticipants(text, sender);
}

void CWhisperFrameWnd::UserLeft(const QString& userId) {
    if (CWhisperView* view = m_pView.load())
        view->UserLeft(userId);
}

void CWhisperFrameWnd::OnUserTyping(const QString& userId, int flags) {
    if (CWhisperView* view = m_pView.load())
        view->OnUserTyping(userId, flags);
}

// --- calls, remote control and in-chat files ---

void CWhisperFrameWnd::OnUserLogout(const QString& userId, int state) {
    if (CWhisperView* view = m_pView.load())
        view->OnUserLogout(userId, state);
}

void CWhisperFrameWnd::RequestVideoChat() {
    if (CWhisperView* view = m_pView.load())
        view->RequestVideoChat();
}

void CWhisperFrameWnd::RequestVoiceChat() {
    if (CWhisperView* view = m_pView.load())
        view->RequestVoiceChat();
}

void CWhisperFrameWnd::RequestRemoteControl() {
    if (CWhisperView* view = m_pView.load())
        view->RequestRemoteControl();
}

void CWhisperFrameWnd::OnVideoChatRequested(const QString& sender) {
    if (CWhisperView* view = m_pView.load())
        view->OnVideoChatRequested(sender);
}

void CWhisperFrameWnd::OnVoiceChatRequested(const QString& sender) {
    if (CWhisperView* view = m_pView.load())
        view->OnVoiceChatRequested(sender);
}

void CWhisperFrameWnd::StopVideoChat(const QString& sender, const QString& reason) {
    if (CWhisperView* view = m_pView.load())
        view->StopVideoChat(sender, reason);
}

void CWhisperFrameWnd::StopVoiceChat(const QString& sender, const QString& reason) {
    if (CWhisperView* view = m_pView.load())
        view->StopVoiceChat(sender, reason);
}

void CWhisperFrameWnd::StartVideoChat(const QString& sender, const QString& text) {
    if (CWhisperView* view = m_pView.load())
        view->StartVideoChat(sender, text);
}

void CWhisperFrameWnd::StartVoiceChat(const QString& sender, const QString& text) {
    if (CWhisperView* view = m_pView.load())
        view->StartVoiceChat(sender, text);
}

void CWhisperFrameWnd::OnRemoteControlRequested(const QString& sender) {
    if (CWhisperView* view = m_pView.load())
        view->OnRemoteControlRequested(sender);
}

void CWhisperFrameWnd::OnRemoteControlAccepted(const QString& sender) {
    if (CWhisperView* view = m_pView.load())
        view->OnRemoteControlAccepted(sender);
}

// Only a request's own kinds end it; the sender's "RCExit" names which.
void CWhisperFrameWnd::OnRemoteControlRefused(const QString& sender, int number,
                                              const QString& text) {
    if (number != chat::kLinkMyRemoteControl && number != chat::kLinkIncomingRemoteControl)
        return;
    if (CWhisperView* view = m_pView.load())
        view->StopRemoteControl(sender, CMyInfo_::GetUserId(), number, text);
}

void CWhisperFrameWnd::OnFileTransferOffered(const QString& sender,
                                             const std::vector<WhisperOfferedFile>& files) {
    if (CWhisperView* view = m_pView.load())
        view->OnFileTransferOffered(sender, files);
}

void CWhisperFrameWnd::OnFileTransferAccepted(const QString& sender, int number, int sequence) {
    if (CWhisperView* view = m_pView.load())
        view->OnFileTransferAccepted(sender, number, sequence);
}

void CWhisperFrameWnd::OnTfowTransferResult(const QString& sender, int first, int second, int third,
                                            const QString& text) {
    if (CWhisperView* view = m_pView.load())
        view->EndTfowTransfers(sender, CMyInfo_::GetUserId(), first, second, {third}, text);
}

// --- factory ---

std::unique_ptr<WhisperFrame> CWhisperFrameFactory::CreateFrame(const QStringList& participants,
                                                                bool hidden) {
    return std::make_unique<CWhisperFrameWnd>(participants, hidden);
}
