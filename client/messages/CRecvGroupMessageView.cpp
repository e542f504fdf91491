#include "client/messages/CRecvGroupMessageView.h"

#include <QFile>
#include <QMenu>
#include <QPainter>

#include "client/messages/CRecvGroupMessageFrameWnd.h"
#include "client/messages/ReceivedItemSender.h"
#include "client/transfer/CGroupMessageManager.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveGroupMessageMD.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/WindowMessages.h"

namespace {

const char* const kSentTimePrefix = "보낸 시간  ";
const char* const kSenderPrefix = "보낸 사람  ";
const char* const kLoadFailedText = "수신된 파일 내용을 읽는 중에 오류가 발생하였습니다.";
const char* const kLoadFailedCaption = "읽기 오류";
const char* const kNoSenderText =
    "동보 메시지를 발송한 사용자의 정보를 찾을 수 없습니다.\r\n동보 메시지 답장이 실패하였습니다.";
const char* const kDeleteQuestion =
    "수신된 동보 메시지를 삭제하시겠습니까?\r\n\r\n[예]를 누르시면 수신된 동보 메시지를 삭제하고, "
    "수신 동보 메시지창은 바로 닫힙니다.";
const char* const kSavedQuestion =
    "선택하신 파일의 저장이 완료되었습니다.\r\n동보 메시지 수신창을 닫으시겠습니까?\r\n\r\n[예]를 "
    "누르시면 동보 메시지 수신창이 자동으로 닫힙니다.";
const char* const kSavedCaption = "동보 메시지 수신창 닫기";
const char* const kMenuCancel = "다운로드 취소(&C)\tCtrl+C";
const char* const kMenuSave = "선택 파일 저장(&S)\tCtrl+S";
const char* const kMenuRun = "선택 파일 실행(&R)\tCtrl+R";
const char* const kMenuSelectAll = "전체 선택(&A)\tCtrl+A";
const char* const kFontFace = "돋움체";
constexpr int kFontHeight = 12;

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

CRecvGroupMessageView::CRecvGroupMessageView(const QString& dataFilePath, QWidget* parent)
    : CCommandSkinView(parent), m_strDataFilePath(dataFilePath) {
    ConnectControls();
}

CRecvGroupMessageView::~CRecvGroupMessageView() {
    Unregister();
}

CSkinBitmapButton& CRecvGroupMessageView::Button(int command) {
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

// --- skin ---

bool CRecvGroupMessageView::InitializeSkin(const QString& skinName, QString& errorText,
                                           const CSkinManager* manager, bool defer) {
    auto& p = m_pictures;
    return ReadSkinElements(
        skinName, errorText, manager, defer,
        {
            {m_staticTitle, "rgv_static_title_text", 0},
            {m_btnSaveAs, "rgv_btn_save_as", kCommandSave},
            {m_btnReply, "rgv_btn_reply", kCommandReply},
            {m_btnExecute, "rgv_btn_execute", kCommandRun},
            {m_btnChatting, "rgv_btn_chatting", kCommandChat},
            {m_btnDelete, "rgv_btn_delete", kCommandDelete},
            {m_staticSentTime, "rgv_static_sender_time_text", kSentTimeLabelId},
            {m_staticSender, "rgv_static_sender_name_text", kSenderLabelId},
            {m_body, "rgv_custom_message_edit", kBodyId},
            {m_fileList, "rgv_custom_file_list", kFileListId},
        },
        {
            {p[kBullet1], "rgv_po_bullet1"},
            {p[kBullet2], "rgv_po_bullet2"},
            {p[kTopLeft], "rgv_po_top_left"},
            {p[kTopRight], "rgv_po_top_right"},
            {p[kTopMiddle], "rgv_po_top_middle"},
            {p[kBottomLeft], "rgv_po_bottom_left"},
            {p[kBottomRight], "rgv_po_bottom_right"},
            {p[kBottomMiddle], "rgv_po_bottom_middle"},
            {p[kSplitterBar], "rgv_po_splitter_bar"},
            {p[kMessageHeaderLeft], "rgv_po_attaching_message_header_left"},
            {p[kMessageHeaderRight], "rgv_po_attaching_message_header_right"},
            {p[kMessageHeaderMiddle], "rgv_po_attaching_message_header_middle"},
            {p[kMessageHeaderText], "rgv_po_attaching_message_header_text"},
            {p[kMessageHeaderTextIcon], "rgv_po_attaching_message_header_text_icon"},
            {p[kFileHeaderLeft], "rgv_po_attaching_file_header_left"},
            {p[kFileHeaderRight], "rgv_po_attaching_file_header_right"},
            {p[kFileHeaderMiddle], "rgv_po_attaching_file_header_middle"},
            {p[kFileHeaderText], "rgv_po_attaching_file_header_text"},
            {p[kFileHeaderTextIcon], "rgv_po_attaching_file_header_text_icon"},
            {p[kTopExtensionBar], "rgv_po_top_extension_bar"},
        });
}

void CRecvGroupMessageView::SkinObjectDraw(QPainter& painter) {
    CJSkinView::SkinObjectDraw(painter);
    DrawPictures(painter, m_pictures);
}

void CRecvGroupMessageView::SkinControlAdjustPosition() {
    if (!m_bInitialized)
        return;
    AdjustControls({&m_staticTitle, &m_btnSaveAs, &m_btnReply, &m_btnExecute, &m_btnChatting,
                    &m_btnDelete, &m_staticSender, &m_staticSentTime, &m_body, &m_fileList});
}

void CRecvGroupMessageView::OnSkinInitialUpdate() {
    CJSkinView::OnSkinInitialUpdate();
    if (m_bInitialized) {
        SkinControlAdjustPosition();
        return;
    }
    m_bInitialized = true;
    SetUpControlsOnce();
    if (LoadMessageData()) {
        m_body.setFocus();
    } else {
        ShowError(Text(kLoadFailedCaption), Text(kLoadFailedText));
        CloseFrame();
    }
    SkinControlAdjustPosition();
}

void CRecvGroupMessageView::SetUpControlsOnce() {
    m_font = QFont(Text(kFontFace));
    m_font.setPixelSize(kFontHeight);
    m_staticTitle.setText(QString());
    m_staticSentTime.setText(QString());
    m_staticSender.setText(QString());
    m_body.lower();
    m_body.SetAutoUrlDetect(true);
    m_body.setFont(m_font);
    m_fileList.InitColumns();
    m_fileList.setContextMenuPolicy(Qt::CustomContextMenu);
}

// --- loading ---

bool CRecvGroupMessageView::LoadMessageData() {
    if (!CMDFile::FileExists(m_strDataFilePath))
        m_strDataFilePath = CMDFile::AddMDReadMark(m_strDataFilePath);
    m_pMessage.reset(CreateMDFromFile(m_strDataFilePath, nullptr));
    auto* message = dynamic_cast<CReceiveGroupMessageMD*>(m_pMessage.get());
    if (message == nullptr || !message->IsLoaded() ||
        message->GetKind() != CMDFile::kReceiveGroupMessage)
        return false;
    m_fileList.SetMDFilePath(message->GetFilePath());
    m_fileList.SetGroupMessageKey(message->GetMessageKey());
    m_fileList.SetSource(message->GetKind(), message->GetFilePath());
    QList<QPair<QString, QString>> peers;
    message->GetPeers(peers);
    if (peers.isEmpty())
        return false;
    // The directory asks the server for a sender it does not hold; the
    // window goes on with the name the message carries.
    if (!CDBEmulator::Instance().HasEntry(peers.first().first))
        CClientSocketIOAgent::Instance().SendMyInfo(peers.first().first);
    m_staticSentTime.setText(Text(kSentTimePrefix) + message->GetTimeText());
    m_staticSender.setText(Text(kSenderPrefix) + peers.first().second);
    m_staticTitle.setText(message->GetTitle());
    m_body.setPlainText(message->GetBody());
    if (message->IsUrgent()) {
        if (auto* frame = dynamic_cast<CRecvGroupMessageFrameWnd*>(window()))
            frame->MarkUrgent();
    }
    QList<MDGroupFileEntry> attachments;
    message->GetAttachments(attachments);
    for (const MDGroupFileEntry& entry : attachments) {
        const QString local =
            CGroupMessageFileListCtrl::AcceptedLocalPath(entry.strKey, message->GetMessageKey());
        if (local.isEmpty() && !entry.strKey.isEmpty())
            CLogFile::Instance().WriteText(
                QStringLiteral("[ ERROR ] CRecvGroupMessageView::LoadMessageData() - a local path "
                               "outside the downloads is ignored in %1")
                    .arg(m_strDataFilePath));
        m_fileList.AddDownloadFile(entry.strName, entry.bFlag, entry.nSize, entry.nSize2, local);
    }
    return true;
}

// --- commands ---

void CRecvGroupMessageView::ConnectControls() {
    ConnectCommandButtons({{&m_btnReply, kCommandReply},
                           {&m_btnSaveAs, kCommandSave},
                           {&m_btnExecute, kCommandRun},
                           {&m_btnChatting, kCommandChat},
                           {&m_btnDelete, kCommandDelete}});
    QObject::connect(&m_fileList, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_fileList.HasSelection())
            OnRun();
    });
    QObject::connect(
        &m_fileList, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { OnContextMenu(m_fileList.viewport()->mapToGlobal(at)); });
    for (QWidget* watched : {static_cast<QWidget*>(this), static_cast<QWidget*>(&m_fileList),
                             static_cast<QWidget*>(&m_body)})
        watched->installEventFilter(this);
}

std::intptr_t CRecvGroupMessageView::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                                   std::intptr_t) {
    if (message == platform::WM_COMMAND)
        return HandleCommand(static_cast<int>(wParam & 0xFFFF)) ? 1 : 0;
    return 0;
}

bool CRecvGroupMessageView::HandleCommand(int command) {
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
        case kCommandChat:
            OnChat();
            return true;
        case kCommandDelete:
            OnDelete();
            return true;
        case kCommandSelectAll:
            m_fileList.SelectAll();
            m_fileList.setFocus();
            return true;
        case kCommandCancelDownload:
            OnCancelDownload();
            return true;
        default:
            return false;
    }
}

// Ctrl with A, C, R or S wherever the focus is in the view.
bool CRecvGroupMessageView::eventFilter(QObject* watched, QEvent* event) {
    if (SendCtrlShortcut(event, {{Qt::Key_A, kCommandSelectAll},
                                 {Qt::Key_C, kCommandCancelDownload},
                                 {Qt::Key_S, kCommandSave},
                                 {Qt::Key_R, kCommandRun}}))
        return true;
    return CJSkinView::eventFilter(watched, event);
}

void CRecvGroupMessageView::OnReply() {
    if (m_pMessage &&
        received_sender::Reply(*m_pMessage, Text(kNoSenderText), this, "CRecvGroupMessageView"))
        CloseFrame();
}

void CRecvGroupMessageView::OnChat() {
    if (m_pMessage)
        received_sender::Chat(*m_pMessage, "CRecvGroupMessageView");
}

void CRecvGroupMessageView::RequestDownloads(const CGroupMessageFileListCtrl::Requests& requests) {
    for (const auto& [row, request] : requests) {
        if (!m_fileList.DownloadQueue().RequestDownload(request))
            CLogFile::Instance().WriteText(
                QStringLiteral("[ ERROR ] CRecvGroupMessageView - the download of row %1 did not "
                               "start.")
                    .arg(row));
    }
}

void CRecvGroupMessageView::OnSave() {
    if (!m_pMessage)
        return;
    window()->setEnabled(false);
    CGroupMessageFileListCtrl::Requests requests;
    bool agreed = false;
    const bool saved = m_fileList.SaveAsOrDownload(requests, agreed, true, this);
    window()->setEnabled(true);
    if (saved) {
        if (Ask(Text(kSavedCaption), Text(kSavedQuestion)))
            CloseFrame();
        return;
    }
    if (agreed)
        RequestDownloads(requests);
}

void CRecvGroupMessageView::OnRun() {
    if (!m_pMessage)
        return;
    window()->setEnabled(false);
    CGroupMessageFileListCtrl::Requests requests;
    bool agreed = false;
    m_fileList.ExecuteOrDownload(requests, agreed);
    if (agreed)
        RequestDownloads(requests);
    window()->setEnabled(true);
}

void CRecvGroupMessageView::OnCancelDownload() {
    if (!m_pMessage || !m_fileList.HasSelection())
        return;
    std::set<int> ids;
    QString text;
    if (!m_fileList.CollectDownloadingIds(ids, text))
        return;
    for (int id : ids)
        m_fileList.DownloadQueue().CancelDownload(id);
}

QString CRecvGroupMessageView::ExistingFilePath() const {
    const QString path = m_pMessage->GetFilePath();
    return CMDFile::FileExists(path) ? path : CMDFile::AddMDReadMark(path);
}

void CRecvGroupMessageView::OnDelete() {
    if (!m_pMessage)
        return;
    if (!Ask(CQuarrowMessengerApp::Instance().GetAppName(), Text(kDeleteQuestion)))
        return;
    const QString path = ExistingFilePath();
    if (!QFile::remove(path))
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CRecvGroupMessageView::OnDelete() - not deleted: %1")
                .arg(path));
    CloseFrame();
}

QList<QPair<QString, bool>> CRecvGroupMessageView::ContextMenuEntries() {
    const bool selected = m_fileList.HasSelection();
    return {{Text(kMenuCancel), m_fileList.HasDownloadingSelection()},
            {Text(kMenuSave), selected},
            {Text(kMenuRun), selected},
            {Text(kMenuSelectAll), true}};
}

void CRecvGroupMessageView::OnContextMenu(const QPoint& at) {
    QMenu menu(this);
    const int commands[] = {kCommandCancelDownload, kCommandSaveSelected, kCommandRunSelected,
                            kCommandSelectAll};
    const QList<QPair<QString, bool>> entries = ContextMenuEntries();
    for (int index = 0; index < entries.size(); ++index) {
        if (index == 1 || index == 3)
            menu.addSeparator();
        QAction* action = menu.addAction(entries[index].first);
        action->setData(commands[index]);
        action->setEnabled(entries[index].second);
    }
    QAction* chosen = menu.exec(at);
    if (chosen != nullptr)
        platform::sendMessage(handle(), platform::WM_COMMAND,
                              static_cast<std::uintptr_t>(chosen->data().toInt()), 0);
}
