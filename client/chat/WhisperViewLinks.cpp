// The answer words of the chat's questions in its output, the links of chat
// text, the keys the view keeps from its controls, a participant's logout and
// what the chat does when it ends.
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QTextCursor>
#include <QTreeWidgetItem>
#include <QUrl>

#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/CInviteUserDrawManage.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ParticipantLabels.h"
#include "client/chat/WhisperViewSkinViews.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CMyInfo_.h"
#include "core/ClientSettings.h"
#include "core/FormatUserDisplayName.h"
#include "platform/UrlOpener.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

const char* const kStartNotice = "[알림] 대화가 시작되었습니다.";
const char* const kLogoutNotice = "%1 님이 메신저를 로그아웃하셨습니다.";
constexpr int kNoticePrefix = 1;
const QString kNoticeSeparator = QStringLiteral("\r\n\r\n");
// The participant list keeps a row's picture index under this role.
constexpr int kImageRole = Qt::UserRole;
constexpr int kLoggedOut = 0;
constexpr int kDetailImageOffset = 8;

QTreeWidgetItem* findParticipantRow(CInviteUserListView& list, const QString& userId) {
    for (int row = list.topLevelItemCount() - 1; row >= 0; --row) {
        QTreeWidgetItem* item = list.topLevelItem(row);
        if (item->text(1) == userId)
            return item;
    }
    return nullptr;
}

bool isEscape(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

}  // namespace

void CWhisperView::ConnectLinks() {
    COutputChatEditView& output = m_views->output;
    m_actionLinks = std::make_unique<chat::ActionLinkRegistry>(output.document());
    output.SetLinkHandler([this](int start, int end) { OnOutputLink(start, end); });
    output.installEventFilter(this);
    m_views->input.installEventFilter(this);
}

// --- the registry, with the output's selection put back at the end ---

int CWhisperView::AddLinks(int kind, const QString& user, int position, int value,
                           const QString& word1, const QString& word2, const QString& word3) {
    const int id = m_actionLinks->AddLinks(kind, user, position, value, {word1, word2, word3});
    m_views->output.moveCursor(QTextCursor::End);
    return id;
}

bool CWhisperView::ReplaceLinks(int kind, const QString& user, int id, const QString& word1,
                                const QString& word2, const QString& target) {
    const bool replaced = m_actionLinks->ReplaceLinks(kind, user, id, word1, word2, target);
    m_views->output.moveCursor(QTextCursor::End);
    return replaced;
}

int CWhisperView::RemoveLinks(int kind, const QString& user) {
    return m_actionLinks->RemoveLinks(kind, user);
}

int CWhisperView::RemoveLink(int kind, const QString& user, int id) {
    return m_actionLinks->RemoveLink(kind, user, id);
}

void CWhisperView::RemoveLinksByValue(int kind, int value) {
    m_actionLinks->RemoveLinksByValue(kind, value);
}

QString CWhisperView::TakeLinks(int kind) {
    return m_actionLinks->TakeLinks(kind);
}

bool CWhisperView::HasLink(int kind, QString* user) const {
    return m_actionLinks->HasLink(kind, user);
}

QString CWhisperView::FindLink(int kind, int& id) const {
    return m_actionLinks->FindLink(kind, id);
}

// --- clicks ---

void CWhisperView::OnOutputLink(int start, int end) {
    COutputChatEditView& output = m_views->output;
    QTextCursor cursor(output.document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    const QString word = cursor.selectedText();
    output.moveCursor(QTextCursor::End);
    if (const auto link = m_actionLinks->FindAt(start, end)) {
        RunLinkAction(*link, word);
        return;
    }
    // An answer word whose question is gone is plain text now.
    if (word == chat::kWordCancel || word == chat::kWordAccept || word == chat::kWordRefuse)
        return;
    OpenChatTextLink(word);
}

// Only the folder of a received file is opened here; the answers to calls,
// remote control and file offers are not acted on by this view.
void CWhisperView::RunLinkAction(const chat::ActionLink& link, const QString& word) {
    switch (chat::ActionLinkRegistry::ActionOf(word, link.kind)) {
        case chat::ActionLinkAction::OpenTarget:
            if (!link.target.isEmpty())
                platform::UrlOpener::current().openUrl(QUrl::fromLocalFile(link.target));
            break;
        default:
            break;
    }
}

// Chat text comes from peers: only a web page is opened, and through the
// desktop's opener, never as a command line.
void CWhisperView::OpenChatTextLink(const QString& word) {
    if (const auto url = chat::WebAddressOf(word))
        platform::UrlOpener::current().openUrl(*url);
}

// --- keys ---

// Esc would reach the frame from the input or the output; the chat keeps it.
bool CWhisperView::eventFilter(QObject* watched, QEvent* event) {
    if (isEscape(event)) {
        // Accepting the override keeps Esc from being a shortcut; the press
        // itself then goes nowhere.
        event->accept();
        return true;
    }
    return CJSkinView::eventFilter(watched, event);
}

// --- presence ---

void CWhisperView::OnUserLogout(const QString& userId, int state) {
    CInviteUserListView* list = GetParticipantList();
    QTreeWidgetItem* row = list != nullptr ? findParticipantRow(*list, userId) : nullptr;
    if (row == nullptr)
        return;
    const ParticipantEntry entry = ReadParticipantEntry(userId);
    if (state != kLoggedOut) {
        const int image = entry.detail == 1 ? state + kDetailImageOffset : state;
        row->setData(0, kImageRole, image);
        if (image >= 0 && static_cast<std::size_t>(image) < m_imageList.size())
            row->setIcon(0, QIcon(QPixmap::fromImage(m_imageList[std::size_t(image)])));
        GetParticipantDrawing().SetUserImage(userId, image);
        update();
    } else if (userId != CMyInfo_::GetUserId()) {
        {
            Lock guard(m_csUserList);
            for (qsizetype at = m_saUserList.size() - 1; at >= 0; --at) {
                if (m_saUserList.at(at) == userId)
                    m_saUserList.removeAt(at);
            }
        }
        if (m_pFrame != nullptr)
            m_pFrame->UpdateTitle();
        delete row;
        GetParticipantDrawing().RemoveUser(userId);
        update();
        const QString name = FormatUserDisplayName(entry.nameText, 1);
        WriteErrorNotice(QString::fromUtf8(kLogoutNotice).arg(name.isEmpty() ? userId : name),
                         kNoticePrefix, kNoticeSeparator);
    }
    UpdatePresenceNotice(true);
}

// --- the end ---

void CWhisperView::OnDestroy() {
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    const QString shown = m_views->output.toPlainText().trimmed();
    const bool autoSave = ClientSettingsReader().GetBool(
        QStringLiteral("MessengerAppInfo"), QStringLiteral("AUTO_SAVE_CHAT_CONTENT"), true);
    if (autoSave && !shown.isEmpty() && shown != QString::fromUtf8(kStartNotice))
        SaveChatContent();
    m_actionLinks->TakeLinks(chat::kLinkReceivedFile);

    CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
    if (!agent.IsConnected())
        return;
    const QString ownId = CMyInfo_::GetUserId();
    QString key;
    {
        Lock guard(m_csUserList);
        key = m_strChatKey;
        for (const QString& id : std::as_const(m_saUserList)) {
            if (id != ownId)
                agent.SendWhisperEnd(id, key);
        }
    }
    agent.SendActLogWhisperEnd(key);
}
