#include "client/mainwnd/MainFrameNotices.h"

#include <cstring>
#include <optional>

#include <QByteArray>
#include <QFile>
#include <QUrl>

#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/contacts/CMyListTreeCtrl.h"
#include "client/mainwnd/ClientCollaborators.h"
#include "client/mainwnd/FavoritePage.h"
#include "client/popups/PopupFactory.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUtil.h"
#include "core/LeadingDecimal.h"
#include "core/ServerPacket.h"
#include "core/TextCipher.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/Prompt.h"

namespace {

// The systems whose alerts the server relays; any other target is a web
// address.
const QString kRelayedAlertSystems[] = {QStringLiteral("ZIVARIV"), QStringLiteral("JXT")};
const QString kPieceSeparator = QString(QChar(0x0F));
const QString kCategorySeparator = QStringLiteral("::");
const QString kCountSetFunction = QStringLiteral("CountSet");

constexpr qsizetype kPlainNoticePieces = 3;
constexpr qsizetype kRelayedAlertPieces = 15;
constexpr int kSequenceValues = 100;
// Past the hundred two-digit sequence values of one second, names go on
// with wider numbers; this bounds the search for a free one.
constexpr int kWideSequenceLimit = 100000;
// The cipher's block: the plain text of each block ends at its first zero.
constexpr qsizetype kCipherBlockSize = 16;

const char* const kNullPacketAlert =
    "[ ERROR ] CMainFrm::OnNotifyReceivePacket() - MFPT_SYSTEM_SYSTEMALERT, Null is "
    "RecvSocketBuffer";

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

QString withLineBreaks(QString text) {
    return text.replace(QStringLiteral("<br>"), QStringLiteral("\r\n"));
}

bool isRelayedAlertSystem(const QString& target) {
    for (const QString& system : kRelayedAlertSystems)
        if (target == system)
            return true;
    return false;
}

// Only web pages are opened for the server. The scheme is what keeps
// programs and local files out; an address a browser takes as it stands
// (a blank, a lone '%') is still a web page.
bool isWebAddress(const QString& target) {
    const QUrl url(target, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

QStringList parametersFrom(const QStringList& p, qsizetype first) {
    return first < p.size() ? p.mid(first) : QStringList();
}

const _tagServerPacket* packetOf(std::intptr_t lParam) {
    return reinterpret_cast<const _tagServerPacket*>(lParam);
}

// The plain text as the sender wrote it: each deciphered block up to its
// first zero byte, which drops the fill of the last block.
std::optional<QByteArray> decipherGroupMessage(const QString& cipherText) {
    QByteArray blocks;
    if (!SeedDecryptBuffer(platform::Cp949Codec::encode(cipherText), blocks))
        return std::nullopt;
    QByteArray text;
    text.reserve(blocks.size());
    for (qsizetype at = 0; at < blocks.size(); at += kCipherBlockSize) {
        const char* block = blocks.constData() + at;
        text.append(block, static_cast<qsizetype>(strnlen(block, kCipherBlockSize)));
    }
    return text;
}

// Joined piece by piece: a chained arg() would read a '%' and digit in the
// folder as a place for the next value.
QString groupMessagePath(const QString& folder, std::int64_t seconds, int sequence) {
    return folder + QString::number(static_cast<qulonglong>(seconds)) +
           QStringLiteral("%1").arg(sequence, 2, 10, QLatin1Char('0')) + u'.' +
           QLatin1String(MainFrameNotices::kGroupMessageExtension);
}

enum class CreateResult { Written, Taken, Failed };

// Creates the file new, never over another, and writes the bytes whole;
// what could not be written whole is removed.
CreateResult writeNewFile(const QString& path, const QByteArray& bytes, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFile::exists(path))
            return CreateResult::Taken;
        error = file.errorString();
        return CreateResult::Failed;
    }
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    if (!written)
        error = file.errorString();
    file.close();
    if (written && file.error() == QFileDevice::NoError)
        return CreateResult::Written;
    if (error.isEmpty())
        error = file.errorString();
    file.remove();
    return CreateResult::Failed;
}

// The first free name of the second: the day's sequence value, the other
// two-digit values after it, then wider numbers. The written path, or
// nullopt with the reason.
std::optional<QString> storeGroupMessage(const QString& folder, std::int64_t seconds,
                                         int firstSequence, const QByteArray& bytes,
                                         QString& error) {
    for (int attempt = 0; attempt < kWideSequenceLimit; ++attempt) {
        const int sequence =
            attempt < kSequenceValues ? (firstSequence + attempt) % kSequenceValues : attempt;
        const QString path = groupMessagePath(folder, seconds, sequence);
        const CreateResult result = writeNewFile(path, bytes, error);
        if (result == CreateResult::Written)
            return path;
        if (result == CreateResult::Failed) {
            error = path + QStringLiteral(": ") + error;
            return std::nullopt;
        }
    }
    error = folder + QStringLiteral(": no free name");
    return std::nullopt;
}

void logText(const QString& text) {
    CLogFile::Instance().WriteText(text);
}

}  // namespace

MainFrameNotices::MainFrameNotices(MainFrameNoticeHost& host) : m_host(host) {}

QStringList MainFrameNotices::SplitNoticePieces(const QString& text) {
    QStringList pieces;
    CUtil::SplitString(text, kPieceSeparator, pieces, true);
    return pieces;
}

std::intptr_t MainFrameNotices::OnNotifyReceivePacket(std::uintptr_t code, std::intptr_t lParam) {
    const _tagServerPacket* packet = packetOf(lParam);
    switch (code) {
        case kDualConnection:
            OnDualConnection();
            break;
        case kSystemAdd:
            if (packet && packet->parameters.size() >= 6)
                OnSystemAdd(packet->parameters);
            break;
        case kSystemMod:
            if (packet && packet->parameters.size() >= 4)
                OnSystemMod(packet->parameters);
            break;
        case kSystemDel:
            if (packet && packet->parameters.size() >= 2)
                OnSystemDel(packet->parameters);
            break;
        case kSystemAlert:
        case kSystemJavaScript:
        case kJavaScriptSystem:
        case kSystemJavaScriptFix:
            if (packet == nullptr) {
                CLogFile::Instance().Write("%s", kNullPacketAlert);
                break;
            }
            if (code == kSystemAlert)
                OnSystemAlert(packet->parameters);
            else
                OnScriptNotice(code, packet->parameters);
            break;
        case kGroupMessage:
            if (packet && packet->parameters.size() >= 2)
                OnGroupMessage(packet->parameters);
            break;
        case kCountSet:
            OnCountSet(packet);
            break;
        default:
            break;
    }
    return 0;
}

// --- Forced logout ---

// Logging out "by the user" and without the countdown: nothing may log in
// again by itself while the other login holds the id.
void MainFrameNotices::OnDualConnection() {
    if (m_host.loginState() != CQuarrowMessengerApp::kLoggedOut)
        m_host.logout(true, false);
    m_host.stopReconnect();
    m_host.setLoginStatusText(utf8("다른 곳에서 동일한 아이디로 접속하여"),
                              utf8("로그아웃되었습니다."));
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = utf8("다른 곳에서 동일한 아이디로 접속하여 로그아웃되었습니다.");
    request.icon = platform::PromptIcon::Error;
    request.owner = m_host.promptOwner();
    platform::prompt().ask(request);
}

// --- Directory changes ---

// The session has stored the change in the directory already.
void MainFrameNotices::OnSystemAdd(const QStringList& p) {
    if (CGroupListTreeCtrl* tree = m_host.groupListTree())
        tree->AddEntry(p[1], p[5], leadingDecimal(p[4]), p[2]);
    RebuildMyListForOwnDepartment(p[2]);
}

void MainFrameNotices::OnSystemMod(const QStringList& p) {
    if (CGroupListTreeCtrl* tree = m_host.groupListTree())
        tree->ReplaceEntry(p[1], p[3], CDBEmulator::Instance().GetUserState(p[1]), p[2]);
    RebuildMyListForOwnDepartment(p[2]);
}

void MainFrameNotices::OnSystemDel(const QStringList& p) {
    if (CGroupListTreeCtrl* tree = m_host.groupListTree())
        tree->RemoveUser(p[1]);
    if (CMyListTreeCtrl* tree = m_host.myListTree())
        tree->RemoveUser(p[1]);
}

// The buddy tree's own-department group shows the members of the user's
// department.
void MainFrameNotices::RebuildMyListForOwnDepartment(const QString& parentId) {
    const QString ownParent = CDBEmulator::Instance().GetParentId(CMyInfo_::GetUserId());
    if (ownParent != parentId)
        return;
    if (CMyListTreeCtrl* tree = m_host.myListTree())
        tree->Rebuild();
}

// --- Notice popups ---

void MainFrameNotices::OnSystemAlert(const QStringList& p) {
    if (p.size() < 3) {
        CLogFile::Instance().Write(
            "[ ERROR ] CMainFrm::OnNotifyReceivePacket() - MFPT_SYSTEM_SYSTEMALERT, No match "
            "parameter size(%d).",
            static_cast<int>(p.size()));
        return;
    }
    const QStringList pieces = SplitNoticePieces(p[1]);
    if (isRelayedAlertSystem(p[2]))
        ShowRelayedAlert(p, pieces);
    else
        ShowPlainNotice(p, pieces);
}

PopupFactory* MainFrameNotices::AlertPopups(const QStringList& pieces, qsizetype needed,
                                            const char* kind) {
    if (pieces.size() < needed) {
        CLogFile::Instance().Write(
            "[ ERROR ] CMainFrm::OnNotifyReceivePacket() - MFPT_SYSTEM_SYSTEMALERT, No match "
            "%s piece count(%d).",
            kind, static_cast<int>(pieces.size()));
        return nullptr;
    }
    PopupFactory* popups = m_host.collaborators().popups;
    if (popups == nullptr)
        logText(QStringLiteral(
            "[ ERROR ] CMainFrm::OnNotifyReceivePacket() - MFPT_SYSTEM_SYSTEMALERT, no popups"));
    return popups;
}

void MainFrameNotices::ShowPlainNotice(const QStringList& p, const QStringList& pieces) {
    PopupFactory* popups = AlertPopups(pieces, kPlainNoticePieces, "notice");
    if (popups == nullptr)
        return;
    PopupFactory::SystemNotice notice;
    notice.text = withLineBreaks(pieces[0]);
    notice.target = p[2];
    if (!notice.target.isEmpty() && !isWebAddress(notice.target)) {
        logText(QStringLiteral("[ ERROR ] CMainFrm::OnNotifyReceivePacket() - "
                               "MFPT_SYSTEM_SYSTEMALERT, not a web page, not opened: ") +
                notice.target);
        notice.target.clear();
    }
    notice.script = false;
    // Exactly four parameters carry the seconds the notice stays; with a
    // fifth the user's own display time applies.
    notice.useDefaultTime = p.size() != 4;
    notice.seconds = p.size() == 4 ? leadingDecimal(p[3]) : 0;
    notice.width = leadingDecimal(pieces[1]);
    notice.height = leadingDecimal(pieces[2]);
    popups->ShowSystemNotifyPopup(notice);
}

void MainFrameNotices::ShowRelayedAlert(const QStringList& p, const QStringList& pieces) {
    PopupFactory* popups = AlertPopups(pieces, kRelayedAlertPieces, "alert");
    if (popups == nullptr)
        return;
    PopupFactory::RelayedAlert alert;
    alert.field1 = pieces[2];
    alert.field2 = pieces[5];
    alert.senderId = pieces[6];
    alert.sendTime = pieces[11];
    alert.content = withLineBreaks(pieces[14]);
    alert.link = pieces[3];
    alert.showSeconds = p.size() >= 4 ? leadingDecimal(p[3]) : 0;
    alert.popupText = pieces.size() >= 16 ? withLineBreaks(pieces[15]) : QString();
    if (p.size() >= 5) {
        const qsizetype cut = p[4].indexOf(kCategorySeparator);
        if (cut >= 0) {
            alert.category = p[4].left(cut);
            alert.pictureIndex = leadingDecimal(QStringView(p[4]).mid(cut + 2));
        }
    }
    if (pieces.size() >= 18) {
        alert.browserWidth = leadingDecimal(pieces[16]);
        alert.browserHeight = leadingDecimal(pieces[17]);
    }
    popups->ShowNotifyEdPopup(alert);
}

void MainFrameNotices::OnScriptNotice(std::uintptr_t code, const QStringList& p) {
    if (code == kSystemJavaScript && p.size() >= 3) {
        ShowScriptNotice(withLineBreaks(p[1]), p[2], parametersFrom(p, 3), true, 0);
    } else if (code == kJavaScriptSystem && p.size() >= 3) {
        ShowScriptNotice(p[1], p[2], parametersFrom(p, 3), false, 0);
    } else if (code == kSystemJavaScriptFix && p.size() >= 4) {
        ShowScriptNotice(withLineBreaks(p[1]), p[3], parametersFrom(p, 4), false,
                         leadingDecimal(p[2]));
    } else {
        CLogFile::Instance().Write(
            "[ ERROR ] CMainFrm::OnNotifyReceivePacket() - script notice %u, No match "
            "parameter size(%d).",
            static_cast<unsigned>(code), static_cast<int>(p.size()));
    }
}

// The server may name any function: a popup whose click would call one the
// favourites page does not declare is not shown at all.
void MainFrameNotices::ShowScriptNotice(const QString& text, const QString& function,
                                        const QStringList& arguments, bool useDefaultTime,
                                        int seconds) {
    const ClientCollaborators& parts = m_host.collaborators();
    if (parts.popups == nullptr) {
        logText(
            QStringLiteral("[ ERROR ] CMainFrm::OnNotifyReceivePacket() - script notice, "
                           "no popups"));
        return;
    }
    if (parts.favoritePage == nullptr || !parts.favoritePage->IsScriptDeclared(function)) {
        logText(QStringLiteral("[ ERROR ] CMainFrm::OnNotifyReceivePacket() - script notice, "
                               "function not declared by the page: ") +
                function);
        return;
    }
    PopupFactory::SystemNotice notice;
    notice.text = text;
    notice.target = function;
    notice.script = true;
    notice.scriptArguments = arguments;
    notice.useDefaultTime = useDefaultTime;
    notice.seconds = seconds;
    parts.popups->ShowSystemNotifyPopup(notice);
}

// --- Group message ---

void MainFrameNotices::OnGroupMessage(const QStringList& p) {
    CQuarrowMessengerApp& app = CQuarrowMessengerApp::Instance();
    const std::int64_t seconds = platform::clock().secondsSinceEpoch();
    const QString folder =
        app.GetMDFolder(QLatin1String(kGroupMessageFolderKind), CMyInfo_::GetUserId());
    const int sequence = app.NextSequence();
    const std::optional<QByteArray> text = decipherGroupMessage(p[1]);
    if (!text) {
        logText(
            QStringLiteral("[ ERROR ] CMainFrm::OnNotifyReceivePacket() - MFPT_GMSG, the "
                           "message cannot be deciphered"));
        ReportGroupMessageNotStored();
        return;
    }
    QString error;
    const std::optional<QString> path = storeGroupMessage(folder, seconds, sequence, *text, error);
    if (!path) {
        logText(QStringLiteral(
                    "[ ERROR ] CMainFrm::OnNotifyReceivePacket() - MFPT_GMSG, not written: ") +
                error);
        ReportGroupMessageNotStored();
        return;
    }
    m_host.openReceivedGroupMessage(*path);
}

void MainFrameNotices::ReportGroupMessageNotStored() {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = utf8("받은 동보 메시지를 저장하지 못했습니다.");
    request.icon = platform::PromptIcon::Error;
    request.owner = m_host.promptOwner();
    platform::prompt().ask(request);
}

// --- Favourites page counters ---

void MainFrameNotices::OnCountSet(const _tagServerPacket* packet) {
    if (packet == nullptr) {
        CLogFile::Instance().Write(
            "[ ERROR ] CMainFrm::OnNotifyReceivePacket() - MFPT_SYSTEM_COUNTSET, Null is "
            "RecvSocketBuffer");
        return;
    }
    const QStringList& p = packet->parameters;
    if (p.size() != 3) {
        CLogFile::Instance().Write(
            "[ ERROR ] CMainFrm::OnNotifyReceivePacket() - MFPT_SYSTEM_COUNTSET, "
            "RecvSocketBuffer parameter size(%d)",
            static_cast<int>(p.size()));
        return;
    }
    FavoritePage* page = m_host.collaborators().favoritePage;
    if (page == nullptr) {
        logText(QStringLiteral(
            "[ ERROR ] CMainFrm::OnNotifyReceivePacket() - MFPT_SYSTEM_COUNTSET, no page"));
        return;
    }
    if (!page->CallScript(kCountSetFunction, {p[1], p[2]}))
        logText(
            QStringLiteral("[ ERROR ] CMainFrm::OnNotifyReceivePacket() - "
                           "MFPT_SYSTEM_COUNTSET, the page does not take the call"));
}
