#include "client/mainwnd/WhisperRegistry.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "client/chat/WhisperFrame.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/StoredWindowRect.h"
#include "client/transfer/CServiceASyncSocket.h"
#include "core/CDBEmulator.h"
#include "core/CIniReader.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientSettings.h"
#include "core/FormatUserDisplayName.h"
#include "core/LeadingDecimal.h"
#include "core/SettingsKeys.h"
#include "platform/MessageDispatcher.h"
#include "platform/Prompt.h"
#include "platform/WindowMessages.h"
#include "skin/SkinErrorBox.h"

namespace {

const char* const kSelectOnlineUserText = "온라인 사용자를 선택하세요.";
const char* const kNotWithYourselfText = "자신과 대화하실 수 없습니다.";
const char* const kOfflineSelfText = "오프라인 상태에서는 다른 사람과 대화하실 수 없습니다.";
const char* const kOfflineUsersText = "%1님(들)은 오프라인입니다.";

const char* const kPlacementSection = "WhisperInfo";
const char* const kTransparentKey = "TRANSPARENT";

constexpr int kOpaque = 255;
// Directory states above this are departments, not people.
constexpr int kLastPersonState = 5;

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

int AlphaOfTransparency(int transparency) {
    return std::clamp(kOpaque - transparency, 0, kOpaque);
}

}  // namespace

WhisperRegistry::Placement WhisperRegistry::OnScreenPlacement(Placement stored, QSize screen) {
    if (IsStoredWindowRectOffScreen({stored.left, stored.top, stored.right, stored.bottom}, screen))
        stored.left = stored.top = stored.right = stored.bottom = 0;
    return stored;
}

QPoint WhisperRegistry::CenteredTopLeft(const QRect& window, QSize screen) {
    return QPoint((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
}

WhisperRegistry::WhisperRegistry(CMainView& view, QString configFilePath)
    : m_view(view), m_configFilePath(std::move(configFilePath)) {}

WhisperRegistry::~WhisperRegistry() = default;

WhisperFrame* WhisperRegistry::OpenWhisper(const QString& key, const QStringList& invitees,
                                           bool show, bool* reused) {
    std::unique_lock lock(m_lock);
    if (const auto found = m_frames.find(key); found != m_frames.end()) {
        found->second->BringToFront();
        return found->second;
    }
    if (invitees.size() == 1) {
        if (WhisperFrame* frame = FindOneToOneWhisper(invitees.front())) {
            frame->BringToFront();
            if (reused)
                *reused = true;
            m_frames.erase(frame->GetChatKey());
            m_frames[key] = frame;
            frame->SetChatKey(key);
            return frame;
        }
    }
    lock.unlock();
    return CreateWhisper(key, invitees, show);
}

WhisperFrame* WhisperRegistry::CreateWhisper(const QString& key, const QStringList& invitees,
                                             bool show) {
    if (m_factory == nullptr) {
        CLogFile::Instance().Write("[ ERROR ] CMainView::OpenWhisper() no chat frames available.");
        return nullptr;
    }
    QStringList participants = invitees;
    participants.append(CMyInfo_::GetUserId());
    const QSize screen = PrimaryScreenSize();
    const Placement placement = OnScreenPlacement(ReadPlacement(), screen);

    std::unique_lock lock(m_lock);
    std::unique_ptr<WhisperFrame> created = m_factory->CreateFrame(participants, !show);
    if (!created) {
        CLogFile::Instance().Write("[ ERROR ] CMainView::OpenWhisper() no chat frame was made.");
        return nullptr;
    }
    WhisperFrame* frame = created.get();
    // Registered before its window exists, so that whatever the window's
    // creation asks of the register already finds the chat.
    m_frames[key] = frame;
    if (!frame->Create()) {
        const auto entry = m_frames.find(key);
        if (entry != m_frames.end() && entry->second == frame)
            m_frames.erase(entry);
        CLogFile::Instance().Write("[ ERROR ] CMainView::OpenWhisper() chat window not created.");
        return nullptr;
    }
    // A frame with a window closes and deletes itself from now on.
    created.release();

    frame->SetOpacity(ReadAlpha());
    frame->SetMainView(m_view);
    frame->SetChatKey(key);
    const platform::WindowHandle window = frame->GetWindowHandle();
    QString errorText;
    if (!frame->InitializeSkin(SkinNameSetting(CIniReader(m_configFilePath)), errorText)) {
        // The frame may already have closed itself; only its handle and the
        // register are asked after this.
        lock.unlock();
        ShowSkinErrorBox(&m_view, errorText);
        platform::postMessage(window, platform::WM_CLOSE, 0, 0);
        return FindWhisperFrame(key);
    }
    if (placement.IsEmpty())
        frame->MoveWindowTo(CenteredTopLeft(frame->WindowRect(), screen));
    else
        frame->SetWindowRect(placement.ToRect());
    if (placement.maximized)
        frame->ShowMaximized();
    if (show)
        frame->ShowWindow();
    else
        frame->HideWindow();
    frame->UpdateTitle();
    return frame;
}

QString WhisperRegistry::StartWhisper(const QStringList& invitees) {
    if (invitees.isEmpty() || invitees.front().isEmpty()) {
        ShowRefusal(Utf8(kSelectOnlineUserText));
        return QString();
    }
    const QString me = CMyInfo_::GetUserId();
    if (invitees.size() == 1 && invitees.front() == me) {
        ShowRefusal(Utf8(kNotWithYourselfText));
        return QString();
    }
    if (CMyInfo_::GetMyState() == 0) {
        ShowRefusal(Utf8(kOfflineSelfText));
        return QString();
    }
    CDBEmulator& directory = CDBEmulator::Instance();
    QStringList offlineNames;
    QStringList online;
    for (const QString& id : invitees) {
        if (id.isEmpty())
            continue;
        const int state = directory.GetUserState(id);
        if (state <= 0)
            offlineNames.append(FormatUserDisplayName(directory.GetUserName(id)));
        else if (state <= kLastPersonState)
            online.append(id);
    }
    if (!offlineNames.isEmpty())
        ShowRefusal(Utf8(kOfflineUsersText).arg(offlineNames.join(QStringLiteral(", "))));
    if (online.isEmpty())
        return QString();
    const QString key = CQuarrowMessengerApp::Instance().NextNumberText() + me;
    bool reused = false;
    if (OpenWhisper(key, online, true, &reused) == nullptr)
        return QString();
    return key;
}

void WhisperRegistry::StartWhisperCommand(const QStringList& users, int request) {
    WhisperFrame* frame = FindOneToOneWhisper(users.value(0));
    if (frame == nullptr) {
        const QString key = StartWhisper(users);
        if (key.isEmpty())
            return;
        frame = FindWhisperFrame(key);
        if (frame == nullptr)
            return;
    }
    switch (request) {
        case kRequestVideoChat:
            frame->RequestVideoChat();
            break;
        case kRequestVoiceChat:
            frame->RequestVoiceChat();
            break;
        case kRequestRemoteControl:
            frame->RequestRemoteControl();
            break;
        default:
            break;
    }
}

void WhisperRegistry::ShowRefusal(const QString& text) const {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = text;
    request.icon = platform::PromptIcon::Warning;
    request.owner = &m_view;
    platform::prompt().ask(request);
}

WhisperView* WhisperRegistry::FindWhisperView(const QString& key) const {
    std::lock_guard lock(m_lock);
    const auto found = m_frames.find(key);
    return found != m_frames.end() ? found->second->GetWhisperView() : nullptr;
}

WhisperFrame* WhisperRegistry::FindWhisperFrame(const QString& key) const {
    std::lock_guard lock(m_lock);
    const auto found = m_frames.find(key);
    return found != m_frames.end() ? found->second : nullptr;
}

WhisperFrame* WhisperRegistry::FindOneToOneWhisper(const QString& userId) const {
    const QString me = CMyInfo_::GetUserId();
    std::lock_guard lock(m_lock);
    for (const auto& [key, frame] : m_frames) {
        // A frame whose window is still being made has no key of its own
        // yet: re-keying it would leave it under two keys, and under a
        // freed one when its window then fails.
        if (!frame->GetWindowHandle())
            continue;
        QStringList others = frame->GetParticipants();
        if (others.size() != 2 || others.removeAll(me) != 1)
            continue;
        const QString& other = others.front();
        if (!other.isEmpty() && other == userId)
            return frame;
    }
    return nullptr;
}

// By the frame, not by the key the closing chat names: a key it names may
// be another chat's now, and its own entry must go whatever it is.
void WhisperRegistry::RemoveWhisperView(const WhisperFrame* frame) {
    std::lock_guard lock(m_lock);
    std::erase_if(m_frames, [frame](const auto& entry) { return entry.second == frame; });
}

bool WhisperRegistry::IsEmpty() const {
    std::lock_guard lock(m_lock);
    return m_frames.empty();
}

QStringList WhisperRegistry::KeysInOrder() const {
    std::lock_guard lock(m_lock);
    QStringList keys;
    for (const auto& entry : m_frames)
        keys.append(entry.first);
    return keys;
}

// A closing chat removes its own key, and may close others with it: the
// keys are walked from a copy and each looked up again. A chat that will not
// close (its user keeps a message still arriving) keeps its key, and with it
// the packets of its chat.
void WhisperRegistry::CloseAllWhispers() {
    for (const QString& key : KeysInOrder()) {
        platform::WindowHandle window;
        {
            std::lock_guard lock(m_lock);
            const auto found = m_frames.find(key);
            if (found == m_frames.end())
                continue;
            window = found->second->GetWindowHandle();
        }
        platform::sendMessage(window, platform::WM_CLOSE, 0, 0);
    }
}

// The chats still open report to the view that is going: they go first.
void WhisperRegistry::DeleteRemainingWhispers() {
    std::vector<WhisperFrame*> remaining;
    {
        std::lock_guard lock(m_lock);
        for (const auto& entry : m_frames)
            remaining.push_back(entry.second);
        m_frames.clear();
    }
    for (WhisperFrame* frame : remaining)
        delete frame;
}

// A chat told of something may close, and close others with it, while the
// lock is held: each key is looked up again before its frame is called.
template <typename Call>
void WhisperRegistry::ForEachChat(Call call) {
    std::lock_guard lock(m_lock);
    for (const QString& key : KeysInOrder()) {
        if (key.isEmpty())
            continue;
        const auto found = m_frames.find(key);
        if (found != m_frames.end())
            call(*found->second);
    }
}

void WhisperRegistry::NotifyUserPresence(const QString& userId, int state) {
    ForEachChat([&](WhisperFrame& frame) { frame.OnUserLogout(userId, state); });
}

void WhisperRegistry::OnUpdateWindowStyle(int transparency) {
    const int alpha = AlphaOfTransparency(transparency);
    ForEachChat([&](WhisperFrame& frame) {
        if (frame.GetWindowHandle())
            frame.SetOpacity(alpha);
    });
}

std::intptr_t WhisperRegistry::OnWhisperData(_tagTFOWReceivePath* record) {
    if (record == nullptr)
        return 0;
    std::lock_guard lock(m_lock);
    const auto found = m_frames.find(record->strChatKey);
    if (found == m_frames.end())
        return 0;
    WhisperFrame& frame = *found->second;
    // The chat fills the answer only when it takes the file.
    if (!frame.GetTfowReceivePath(*record))
        return 0;
    record->hWhisperWnd = frame.GetWhisperViewWindow();
    return 1;
}

std::vector<platform::WindowHandle> WhisperRegistry::GetWhisperWindows() const {
    std::lock_guard lock(m_lock);
    std::vector<platform::WindowHandle> windows;
    for (const auto& entry : m_frames) {
        if (const platform::WindowHandle window = entry.second->GetWindowHandle())
            windows.push_back(window);
    }
    return windows;
}

WhisperRegistry::Placement WhisperRegistry::ReadPlacement() const {
    const CIniReader settings(m_configFilePath);
    const QString section = QString::fromLatin1(kPlacementSection);
    const auto edge = [&](const char* key) {
        return settings.GetInt(section, QString::fromLatin1(key), 0);
    };
    Placement placement;
    placement.left = edge("WHISPER_LEFT");
    placement.top = edge("WHISPER_TOP");
    placement.right = edge("WHISPER_RIGHT");
    placement.bottom = edge("WHISPER_BOTTOM");
    placement.maximized = settings.GetBool(section, QStringLiteral("WHISPER_MAXIMIZED"), false);
    return placement;
}

int WhisperRegistry::ReadAlpha() const {
    const QString value = CIniReader(m_configFilePath)
                              .GetString(QString::fromLatin1(settings::kMessengerAppInfo),
                                         QString::fromLatin1(kTransparentKey), QString());
    return AlphaOfTransparency(leadingDecimal(value));
}
