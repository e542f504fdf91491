#include "client/messages/CRecvItemView.h"

#include <QFile>
#include <QMenu>

#include "client/messages/ReceivedItemSender.h"
#include "client/messages/ReceivedNoteHost.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "client/transfer/archive/IMD.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/WindowMessages.h"

namespace {

const char* const kSentTimePrefix = "보낸 시간  ";
const char* const kSenderPrefix = "보낸 사람  ";
const char* const kReservedTimePrefix = "예약 발송 시간  ";
const char* const kLoadFailedCaption = "읽기 오류";

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

CRecvItemView::CRecvItemView(const QString& dataFilePath, const Words& words, int forwardCommand,
                             QWidget* parent)
    : CCommandSkinView(parent),
      m_strDataFilePath(dataFilePath),
      m_words(words),
      m_nForwardCommand(forwardCommand) {
    ConnectControls();
}

CRecvItemView::~CRecvItemView() {
    Unregister();
}

CSkinBitmapButton& CRecvItemView::Button(int command) {
    if (command == m_nForwardCommand)
        return m_btnForward;
    switch (command) {
        case kCommandReply:
            return m_btnReply;
        case kCommandSave:
            return m_btnSaveAs;
        case kCommandRun:
            return m_btnExecute;
        case kCommandChat:
            return m_btnChatting;
        default:
            return m_btnDelete;
    }
}

// --- showing the item ---

void CRecvItemView::OnSkinInitialUpdate() {
    CJSkinView::OnSkinInitialUpdate();
    if (!m_bFirstUpdateDone) {
        SetUpControlsOnce();
        if (LoadItem()) {
            m_body.setFocus();
        } else {
            ShowError(Text(kLoadFailedCaption), Text(m_words.loadFailed));
            CloseFrame();
        }
    } else {
        if (m_staticReservedTime.text().isEmpty())
            HideReservedTime();
        SkinControlAdjustPosition();
    }
    m_bFirstUpdateDone = true;
}

void CRecvItemView::SetUpControlsOnce() {
    m_staticSentTime.setText(QString());
    m_staticSender.setText(QString());
    m_staticReservedTime.setText(QString());
    m_body.lower();
    m_body.SetAutoUrlDetect(true);
    m_fileList.InitColumns();
    m_fileList.setContextMenuPolicy(Qt::CustomContextMenu);
}

// The sent time takes the row of the sender's name.
void CRecvItemView::HideReservedTime() {
    m_staticReservedTime.hide();
    m_staticSentTime.SetOffsetY(m_staticSender.GetOffsetY());
    m_staticSentTime.SetOffsetY2(m_staticSender.GetOffsetY2());
}

IMD* CRecvItemView::OpenItem(int kind) {
    if (!CMDFile::FileExists(m_strDataFilePath))
        m_strDataFilePath = CMDFile::AddMDReadMark(m_strDataFilePath);
    m_pItem.reset(CreateMDFromFile(m_strDataFilePath, &m_body));
    if (!m_pItem || !m_pItem->IsLoaded() || m_pItem->GetKind() != kind)
        return nullptr;
    m_fileList.SetSource(m_pItem->GetKind(), m_pItem->GetFilePath());
    return m_pItem.get();
}

bool CRecvItemView::ShowSender() {
    QList<QPair<QString, QString>> peers;
    m_pItem->GetPeers(peers);
    if (peers.isEmpty())
        return false;
    m_strSentTime = m_pItem->GetTimeText();
    if (m_pItem->IsReadConfirmRequested())
        m_strReceiptSenderId = peers.first().first;
    // The directory asks the server for a sender it does not hold; the
    // window goes on with the name the item carries.
    if (!CDBEmulator::Instance().HasEntry(peers.first().first))
        CClientSocketIOAgent::Instance().SendMyInfo(peers.first().first);
    const QString reserved = m_pItem->GetReservedTimeText();
    if (reserved.isEmpty())
        HideReservedTime();
    else
        m_staticReservedTime.setText(Text(kReservedTimePrefix) + reserved);
    m_staticSentTime.setText(Text(kSentTimePrefix) + m_strSentTime);
    m_staticSender.setText(Text(kSenderPrefix) + peers.first().second);
    return true;
}

void CRecvItemView::AddRows(const QList<ReceivedAttachmentRow>& rows, int dropped) {
    for (const ReceivedAttachmentRow& row : rows)
        m_fileList.AddFile(row.name, row.converted, row.size, row.storedSize, row.offset);
    if (dropped > 0)
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CRecvItemView::AddRows() - %1 file(s) beyond the end of %2")
                .arg(dropped)
                .arg(m_strDataFilePath));
}

// --- the read receipt ---

// Sent at most once for an item: the receipt goes out only together with
// the data file's move to its read-marked name, and a file under that name
// has had its receipt. A move that fails sends nothing (a later reading
// tries again); a receipt that cannot go out moves the file back.
void CRecvItemView::ConfirmRead() {
    if (!m_pItem || !m_pItem->IsLoaded() || !m_pItem->IsReadConfirmRequested())
        return;
    const QString current = m_pItem->GetFilePath();
    const QString marked = CMDFile::AddMDReadMark(m_strDataFilePath);
    if (CMDFile::FileExists(marked)) {
        if (!CMDFile::FileExists(current))
            m_pItem->SetFilePath(marked);
        return;
    }
    if (current == marked || !CMDFile::FileExists(current))
        return;
    if (!QFile::rename(current, marked)) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CRecvItemView::ConfirmRead() - not marked as read: %1")
                .arg(current));
        return;
    }
    m_pItem->SetFilePath(marked);
    m_fileList.SetSource(m_pItem->GetKind(), marked);
    if (CClientSocketIOAgent::Instance().SendRCVCHK(m_strReceiptSenderId, Text(m_words.receiptKind),
                                                    m_strSentTime))
        return;
    CLogFile::Instance().WriteText(
        QStringLiteral("[ ERROR ] CRecvItemView::ConfirmRead() - the receipt did not go out."));
    if (QFile::rename(marked, current)) {
        m_pItem->SetFilePath(current);
        m_fileList.SetSource(m_pItem->GetKind(), current);
    }
}

// --- commands ---

void CRecvItemView::ConnectControls() {
    ConnectCommandButtons({{&m_btnReply, kCommandReply},
                           {&m_btnForward, m_nForwardCommand},
                           {&m_btnSaveAs, kCommandSave},
                           {&m_btnExecute, kCommandRun},
                           {&m_btnChatting, kCommandChat},
                           {&m_btnDelete, kCommandDelete}});
    QObject::connect(&m_fileList, &QTreeWidget::itemDoubleClicked, this, [this] { OnRun(); });
    QObject::connect(
        &m_fileList, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { OnContextMenu(m_fileList.viewport()->mapToGlobal(at)); });
    WatchKeys({this, &m_fileList, &m_body});
}

void CRecvItemView::WatchKeys(std::initializer_list<QWidget*> widgets) {
    for (QWidget* watched : widgets)
        watched->installEventFilter(this);
}

std::intptr_t CRecvItemView::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                           std::intptr_t) {
    if (message == platform::WM_COMMAND)
        return HandleCommand(static_cast<int>(wParam & 0xFFFF)) ? 1 : 0;
    return 0;
}

bool CRecvItemView::HandleCommand(int command) {
    if (command == m_nForwardCommand) {
        OnForward();
        return true;
    }
    switch (command) {
        case kCommandReply:
            OnReply();
            return true;
        case kCommandSave:
        case kCommandSaveSelected:
            OnSave();
            return true;
        case kCommandRun:
        case kCommandRunSelected:
            OnRun();
            return true;
        case kCommandDelete:
            OnDelete();
            return true;
        case kCommandChat:
            OnChat();
            return true;
        case kCommandSelectAll:
            m_fileList.SelectAll();
            return true;
        default:
            return false;
    }
}

QList<std::pair<int, int>> CRecvItemView::CtrlShortcuts() const {
    return {{Qt::Key_A, kCommandSelectAll}, {Qt::Key_S, kCommandSave}, {Qt::Key_R, kCommandRun}};
}

// Ctrl with a command's key wherever the focus is in the view.
bool CRecvItemView::eventFilter(QObject* watched, QEvent* event) {
    if (SendCtrlShortcut(event, CtrlShortcuts()))
        return true;
    return CJSkinView::eventFilter(watched, event);
}

void CRecvItemView::OnReply() {
    if (m_pItem && received_sender::Reply(*m_pItem, Text(m_words.noSender), this, "CRecvItemView"))
        CloseFrame();
}

void CRecvItemView::OnForward() {
    if (!m_pItem)
        return;
    QString files;
    if (!m_fileList.SelectAllAndForward(files))
        return;
    const QString path = m_pItem->GetFilePath();
    if (!CMDFile::FileExists(path) && CMDFile::FileExists(CMDFile::AddMDReadMark(path)))
        m_pItem->SetFilePath(CMDFile::AddMDReadMark(path));
    if (ReceivedNoteHost* host = ReceivedNoteHost::Installed())
        HandForward(*host, m_pItem->GetFilePath(), files);
    else
        received_sender::LogMissingHost("CRecvItemView", "OnForward");
}

void CRecvItemView::OnSave() {
    if (!m_pItem)
        return;
    window()->setEnabled(false);
    const bool saved = m_fileList.SaveAs(true, this);
    window()->setEnabled(true);
    if (saved && Ask(Text(m_words.savedCaption), Text(m_words.savedQuestion)))
        CloseFrame();
}

void CRecvItemView::OnRun() {
    if (!m_pItem)
        return;
    window()->setEnabled(false);
    m_fileList.Execute();
    window()->setEnabled(true);
}

void CRecvItemView::OnChat() {
    if (m_pItem)
        received_sender::Chat(*m_pItem, "CRecvItemView");
}

void CRecvItemView::OnDelete() {
    if (!m_pItem)
        return;
    if (!Ask(CQuarrowMessengerApp::Instance().GetAppName(), Text(m_words.deleteQuestion)))
        return;
    QString path = m_pItem->GetFilePath();
    if (!CMDFile::FileExists(path))
        path = CMDFile::AddMDReadMark(path);
    if (!QFile::remove(path))
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CRecvItemView::OnDelete() - not deleted: %1").arg(path));
    CloseFrame();
}

QList<CRecvItemView::MenuEntry> CRecvItemView::MenuEntries() const {
    return {{"선택 파일 저장(&S)\tCtrl+S", kCommandSaveSelected, true},
            {"선택 파일 실행(&R)\tCtrl+R", kCommandRunSelected, true},
            {nullptr, 0, false},
            {"전체 선택(&A)\tCtrl+A", kCommandSelectAll, false}};
}

// A null text is the separator.
void CRecvItemView::OnContextMenu(const QPoint& at) {
    QMenu menu(this);
    const bool selected = m_fileList.HasSelection();
    for (const MenuEntry& entry : MenuEntries()) {
        if (entry.text == nullptr) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(Text(entry.text));
        action->setData(entry.command);
        action->setEnabled(selected || !entry.needsSelection);
    }
    QAction* chosen = menu.exec(at);
    if (chosen != nullptr)
        platform::sendMessage(handle(), platform::WM_COMMAND,
                              static_cast<std::uintptr_t>(chosen->data().toInt()), 0);
}
