// The windows the main frame opens for other programs and for the server's
// notices: the one user picker of other programs, the note and file windows
// they ask for, and the reading window of an urgent group message with its
// arrival animation.
#include <functional>
#include <memory>

#include <QFileInfo>

#include "client/contacts/CSelectUserDialog.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/ComposeWindowOpening.h"
#include "client/mainwnd/GroupMessageWindows.h"
#include "client/popups/PopupFactory.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveGroupMessageMD.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "client/transfer/archive/IMD.h"
#include "core/CIniReader.h"
#include "core/CLogFile.h"
#include "core/CUtil.h"
#include "platform/Folders.h"
#include "platform/ProcessLauncher.h"

namespace {

using Kind = ComposeWindow::Kind;

const char* const kAddressBookSuffix = "주소록";
const char* const kCallAgentSuffix = "OndrelAgent";

// The arrival animation: its player, the control the player needs, and the
// animation, all in the program folder.
const char* const kAnimationPlayer = "Sparvell.exe";
const char* const kAnimationControl = "flash.ocx";
const char* const kAnimationFile = "Images/gmsg_em.swf";
// The player's fixed arguments: the run time in seconds ("T:5") and the
// flag that it draws over the given window.
const char* const kAnimationTime = "T:5";
const char* const kAnimationOverWindow = "1";

StoredWindowRect ReadReceivedGroupMessageRect(const QString& configFilePath) {
    return ReadStoredWindowRect(
        CIniReader(configFilePath), QStringLiteral("GroupMessageInfo"),
        QStringLiteral("RECV_GROUP_MESSAGE_LEFT"), QStringLiteral("RECV_GROUP_MESSAGE_TOP"),
        QStringLiteral("RECV_GROUP_MESSAGE_RIGHT"), QStringLiteral("RECV_GROUP_MESSAGE_BOTTOM"));
}

QString ProgramFile(const char* name) {
    return platform::Folders::programFolder() + QString::fromUtf8(name);
}

bool AnimationInstalled() {
    for (const char* name : {kAnimationPlayer, kAnimationControl, kAnimationFile}) {
        if (!QFileInfo(ProgramFile(name)).isFile())
            return false;
    }
    return true;
}

// Starts the player over `window`: at the stored rectangle when it is
// usable, else with an empty one (the window is centred then).
bool StartAnimation(const StoredWindowRect& stored, bool usable, platform::WindowHandle window) {
    const StoredWindowRect at = usable ? stored : StoredWindowRect{};
    platform::LaunchRequest request;
    request.program = ProgramFile(kAnimationPlayer);
    request.arguments = {ProgramFile(kAnimationFile),
                         QString::fromLatin1(kAnimationTime),
                         QString::number(at.left),
                         QString::number(at.top),
                         QString::number(at.right),
                         QString::number(at.bottom),
                         QString::fromLatin1(kAnimationOverWindow),
                         window.toText()};
    request.workingFolder = platform::Folders::programFolder();
    if (platform::ProcessLauncher::start(request))
        return true;
    CLogFile::Instance().Write("[ ERROR ] the group message animation could not be started.");
    return false;
}

// The reading window of a received group message, skinned and placed where
// it last closed; null when it could not be made or skinned (the box told
// of that). `announce` runs before it is shown, with where it goes.
using Announcement = std::function<void(const StoredWindowRect& stored, bool usable,
                                        platform::WindowHandle window)>;
void OpenGroupMessageReadingWindow(const ClientCollaborators& parts, const QString& configPath,
                                   QObject* promptOwner, const QString& path,
                                   const Announcement& announce) {
    if (parts.groupMessageWindows == nullptr) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] no reading window for the group message ") + path);
        return;
    }
    const StoredWindowRect stored = ReadReceivedGroupMessageRect(configPath);
    const QSize screen = PrimaryScreenSize();
    ReceivedGroupMessageWindow* window = parts.groupMessageWindows->CreateReceived(path);
    if (window == nullptr)
        return;
    QString errorText;
    if (!window->InitializeSkin(ConfiguredSkinName(configPath), errorText)) {
        ShowSkinErrorBox(promptOwner, errorText);
        window->Close();
        return;
    }
    if (announce)
        announce(stored, !IsStoredWindowRectOffScreen(stored, screen), window->Handle());
    PlaceByStoredRect(*window, stored, screen);
    window->Show();
}

// The reading window of an urgent message, announced by the arrival
// animation over it or, without the player, by the urgent sound.
void OpenUrgentGroupMessageWindow(const ClientCollaborators& parts, const QString& configPath,
                                  QObject* promptOwner, const QString& path) {
    OpenGroupMessageReadingWindow(
        parts, configPath, promptOwner, path,
        [&parts](const StoredWindowRect& stored, bool usable, platform::WindowHandle window) {
            // A player that does not start announces nothing, as a missing
            // one: the sound does it instead.
            if (!AnimationInstalled() || !StartAnimation(stored, usable, window)) {
                if (parts.popups != nullptr)
                    parts.popups->PlayEventSound(PopupFactory::kUrgentGroupMessageSound);
            }
        });
}

}  // namespace

// --- The user picker of other programs ---

void CMainFrame::OpenLettanyPicker(platform::WindowHandle requester) {
    OpenOtherProgramPicker(requester, QString::fromUtf8(kAddressBookSuffix));
}

void CMainFrame::OpenCallAgentPicker(platform::WindowHandle requester) {
    OpenOtherProgramPicker(requester, QString::fromUtf8(kCallAgentSuffix));
}

// The requester is a window of another program: it cannot be the picker's
// parent, and the picker, without its place, opens centred.
void CMainFrame::OpenOtherProgramPicker(platform::WindowHandle requester,
                                        const QString& titleSuffix) {
    if (m_otherProgramPicker)
        m_otherProgramPicker->SetOwnerWindow(requester);
    SelectUserDialogRequest request;
    request.target = requester;
    request.titleSuffix = titleSuffix;
    request.answerFlag = 0;
    request.forOtherProgram = true;
    request.parent = nullptr;
    request.boxOwner = this;
    request.configFilePath = ConfigFilePath();
    OpenSelectUserDialog(m_otherProgramPicker, request);
}

// The close request may come while the picker itself waits for the
// requester to take its answer (a sent message is handled during that wait)
// or shows a message box, so the picker is only forgotten here and goes when
// it is back in the event loop.
void CMainFrame::ClosePicker() {
    if (CSelectUserDialog* picker = m_otherProgramPicker.data()) {
        m_otherProgramPicker.clear();
        picker->Discard();
    }
}

void CMainFrame::DestroyPickerNow() {
    delete m_otherProgramPicker.data();
    m_otherProgramPicker.clear();
}

CSelectUserDialog* CMainFrame::GetPicker() const {
    return m_otherProgramPicker.data();
}

// --- Note and file windows ---

bool CMainFrame::OpenSendFileWindow(const QString& forwardPath, const QString& tabSeparatedFiles) {
    if (tabSeparatedFiles.isEmpty())
        return false;
    return OpenComposeWindowForOtherProgram(Kind::File, forwardPath, tabSeparatedFiles);
}

bool CMainFrame::OpenSendMessageWindow(const QString& forwardPath,
                                       const QString& tabSeparatedFiles) {
    return OpenComposeWindowForOtherProgram(Kind::Note, forwardPath, tabSeparatedFiles);
}

bool CMainFrame::OpenComposeWindowForOtherProgram(Kind kind, const QString& forwardPath,
                                                  const QString& tabSeparatedFiles) {
    ComposeWindowRequest request;
    request.kind = kind;
    request.forwardPath = forwardPath;
    // An empty piece (two TABs together) names no file: it is dropped.
    CUtil::SplitString(tabSeparatedFiles, QStringLiteral("\t"), request.files, false);
    return ::OpenComposeWindow(Collaborators().composeWindows, ConfigFilePath(), this, request) !=
           nullptr;
}

bool CMainFrame::OpenComposeWindowForUser(Kind kind, const QString& userId) {
    ComposeWindowRequest request;
    request.kind = kind;
    request.recipients = {userId};
    return ::OpenComposeWindow(Collaborators().composeWindows, ConfigFilePath(), this, request) !=
           nullptr;
}

// --- Received group messages ---

std::intptr_t CMainFrame::OnOpenRecvGroupMessage(std::intptr_t lParam) {
    const auto* path = reinterpret_cast<const QString*>(lParam);
    if (path == nullptr)
        return 0;
    const QString copy = *path;
    if (!copy.isEmpty())
        OpenRecvGroupMessageWindow(copy);
    return 0;
}

void CMainFrame::OpenRecvGroupMessageWindow(const QString& path) {
    const std::unique_ptr<IMD> item(CreateMDFromFile(path, nullptr));
    if (item == nullptr || !item->IsLoaded() || item->GetKind() != CMDFile::kReceiveGroupMessage)
        return;
    const auto* message = dynamic_cast<const CReceiveGroupMessageMD*>(item.get());
    if (message == nullptr)
        return;
    const ClientCollaborators& parts = Collaborators();
    if (message->IsUrgent()) {
        OpenUrgentGroupMessageWindow(parts, ConfigFilePath(), this, path);
        return;
    }
    if (parts.popups == nullptr) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] no popups for the group message ") + path);
        return;
    }
    parts.popups->ShowGroupMessagePopup(message->GetTitle(), path, false);
}

void CMainFrame::OpenGroupMessageWindowOfPopup(const QString& path, QObject* boxOwner) {
    OpenGroupMessageReadingWindow(Collaborators(), ConfigFilePath(), boxOwner, path, {});
}

// --- Popups of the frame's messages ---

std::intptr_t CMainFrame::OnPopupRequest(std::uintptr_t wParam, std::intptr_t lParam) {
    const auto* reader = reinterpret_cast<const QString*>(wParam);
    const auto* text = reinterpret_cast<const QString*>(lParam);
    if (reader == nullptr || text == nullptr)
        return 0;
    if (PopupFactory* popups = Collaborators().popups)
        popups->ShowReadConfirmPopup(*reader, *text);
    else
        CLogFile::Instance().WriteText(QStringLiteral("[ ERROR ] no popups for the read receipt"));
    return 0;
}

std::intptr_t CMainFrame::OnNewVersionReady() {
    PopupFactory* popups = Collaborators().popups;
    if (popups == nullptr) {
        CLogFile::Instance().WriteText(QStringLiteral("[ ERROR ] no popups for the new version"));
        return 0;
    }
    if (!popups->IsUpgradePopupOpen())
        popups->ShowUpgradePopup();
    return 0;
}
