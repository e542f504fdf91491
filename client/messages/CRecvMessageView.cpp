#include "client/messages/CRecvMessageView.h"

#include <QFile>
#include <QMenu>
#include <QPainter>

#include "client/messages/ReceivedAttachmentRows.h"
#include "client/messages/ReceivedItemSender.h"
#include "client/messages/ReceivedNoteHost.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveMessageMD.h"
#include "client/transfer/archive/CTextStreamPrinter.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "client/transfer/archive/IMD.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/WindowMessages.h"
#include "skin/SkinColor.h"

namespace {

const char* const kTitleText = "제      목";
const char* const kSentTimePrefix = "보낸 시간  ";
const char* const kSenderPrefix = "보낸 사람  ";
const char* const kReservedTimePrefix = "예약 발송 시간  ";
const char* const kLoadFailedText = "수신된 쪽지 내용을 읽는 중에 오류가 발생하였습니다.";
const char* const kLoadFailedCaption = "읽기 오류";
const char* const kNoSenderText =
    "쪽지를 발송한 사용자의 정보를 찾을 수 없습니다.\r\n수신 쪽지 회신이 실패하였습니다.";
const char* const kPrintNothingText = "인쇄 작업이 실패하였습니다. 읽어들인 데이터가 존재하지 않습니다.";
const char* const kPrintFailedText = "알 수 없는 원인에 의해서 인쇄 작업이 실패하였습니다.";
const char* const kDeleteQuestion =
    "수신 쪽지를 삭제하시겠습니까?\r\n\r\n[예]를 누르시면 수신된 쪽지를 삭제하고, 수신 쪽지창은 "
    "바로 닫힙니다.";
const char* const kSavedQuestion =
    "선택하신 파일의 저장이 완료되었습니다.\r\n수신 쪽지창을 닫으시겠습니까?\r\n\r\n[예]를 누르시면 "
    "수신 쪽지창이 자동으로 닫힙니다.";
const char* const kSavedCaption = "수신 쪽지창 닫기";
const char* const kMenuSave = "선택 파일 저장(&S)\tCtrl+S";
const char* const kMenuRun = "선택 파일 실행(&R)\tCtrl+R";
const char* const kMenuSelectAll = "전체 선택(&A)\tCtrl+A";
const char* const kReceiptKind = "M";
const char* const kTitleFontFace = "돋움체";
constexpr int kTitleFontHeight = 12;

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

CRecvMessageView::CRecvMessageView(const QString& dataFilePath, QWidget* parent)
    : CCommandSkinView(parent), m_strDataFilePath(dataFilePath) {
    ConnectControls();
}

CRecvMessageView::~CRecvMessageView() {
    Unregister();
}

CSkinBitmapButton& CRecvMessageView::Button(int command) {
    switch (command) {
        case kCommandReply:
            return m_btnReply;
        case kCommandForward:
            return m_btnForward;
        case kCommandSave:
            return m_btnSaveAs;
        case kCommandRun:
            return m_btnExecute;
        case kCommandChat:
            return m_btnChatting;
        case kCommandPrint:
            return m_btnPrint;
        default:
            return m_btnDelete;
    }
}

// --- skin ---

bool CRecvMessageView::InitializeSkin(const QString& skinName, QString& errorText,
                                      const CSkinManager* manager, bool defer) {
    return ReadSkinElements(
        skinName, errorText, manager, defer,
        {
            {m_btnReply, "rmv_btn_reply", kCommandReply},
            {m_btnForward, "rmv_btn_foward", kCommandForward},
            {m_btnSaveAs, "rmv_btn_save_as", kCommandSave},
            {m_btnExecute, "rmv_btn_execute", kCommandRun},
            {m_btnChatting, "rmv_btn_chatting", kCommandChat},
            {m_btnPrint, "rmv_btn_print", kCommandPrint},
            {m_btnDelete, "rmv_btn_delete", kCommandDelete},
            {m_staticSentTime, "rmv_static_sender_time_text", kSentTimeLabelId},
            {m_staticSender, "rmv_static_sender_name_text", kSenderLabelId},
            {m_staticTitle, "rmv_static_title_text", 0},
            {m_staticReservedTime, "rmv_static_sender_reservation_time_text",
             kReservedTimeLabelId},
            {m_titleEdit, "rmv_custom_title_edit", 0},
            {m_fileList, "rmv_custom_file_list", kFileListId},
            {m_body, "rmv_custom_rich_edit", kBodyId},
        },
        {
            {m_pictures[kTopLeft], "rmv_po_top_left"},
            {m_pictures[kTopRight], "rmv_po_top_right"},
            {m_pictures[kTopMiddle], "rmv_po_top_middle"},
            {m_pictures[kBottomLeft], "rmv_po_bottom_left"},
            {m_pictures[kBottomRight], "rmv_po_bottom_right"},
            {m_pictures[kBottomMiddle], "rmv_po_bottom_middle"},
            {m_pictures[kSplitterBar], "rmv_po_splitter_bar"},
            {m_pictures[kHeaderLeft], "rmv_po_attached_file_header_left"},
            {m_pictures[kHeaderRight], "rmv_po_attached_file_header_right"},
            {m_pictures[kHeaderMiddle], "rmv_po_attached_file_header_middle"},
            {m_pictures[kHeaderText], "rmv_po_attached_file_header_text"},
            {m_pictures[kHeaderTextIcon], "rmv_po_attached_file_header_text_icon"},
            {m_pictures[kBullet], "rmv_po_bullet"},
            {m_pictures[kBullet2], "rmv_po_bullet2"},
        });
}

void CRecvMessageView::SkinObjectDraw(QPainter& painter) {
    CJSkinView::SkinObjectDraw(painter);
    DrawPictures(painter, m_pictures);
}

void CRecvMessageView::SkinControlAdjustPosition() {
    AdjustControls({&m_btnReply, &m_btnForward, &m_btnSaveAs, &m_btnExecute, &m_btnChatting,
                    &m_btnPrint, &m_btnDelete, &m_titleEdit, &m_fileList, &m_body,
                    &m_staticSentTime, &m_staticSender, &m_staticTitle, &m_staticReservedTime});
}

void CRecvMessageView::OnSkinInitialUpdate() {
    CJSkinView::OnSkinInitialUpdate();
    if (!m_bFirstUpdateDone) {
        SetUpControlsOnce();
        if (LoadMessage()) {
            m_body.setFocus();
        } else {
            ShowError(Text(kLoadFailedCaption), Text(kLoadFailedText));
            CloseFrame();
        }
    } else {
        if (m_staticReservedTime.text().isEmpty())
            HideReservedTime();
        SkinControlAdjustPosition();
    }
    m_bFirstUpdateDone = true;
}

void CRecvMessageView::SetUpControlsOnce() {
    m_font = QFont(Text(kTitleFontFace));
    m_font.setPixelSize(kTitleFontHeight);
    m_staticSentTime.setText(QString());
    m_staticSender.setText(QString());
    m_staticReservedTime.setText(QString());
    m_staticTitle.setText(Text(kTitleText));
    m_titleEdit.lower();
    m_titleEdit.SetBackgroundColor(SkinRgb(255, 255, 255));
    m_titleEdit.setFont(m_font);
    m_body.lower();
    m_body.SetAutoUrlDetect(true);
    m_fileList.InitColumns();
    m_fileList.setContextMenuPolicy(Qt::CustomContextMenu);
}

// The sent time takes the row of the sender's name.
void CRecvMessageView::HideReservedTime() {
    m_staticReservedTime.hide();
    m_staticSentTime.SetOffsetY(m_staticSender.GetOffsetY());
    m_staticSentTime.SetOffsetY2(m_staticSender.GetOffsetY2());
}

// --- loading ---

bool CRecvMessageView::LoadMessage() {
    if (!CMDFile::FileExists(m_strDataFilePath))
        m_strDataFilePath = CMDFile::AddMDReadMark(m_strDataFilePath);
    m_pNote.reset(CreateMDFromFile(m_strDataFilePath, &m_body));
    auto* note = dynamic_cast<CReceiveMessageMD*>(m_pNote.get());
    if (note == nullptr || !note->IsLoaded() || note->GetKind() != CMDFile::kReceiveMessage)
        return false;
    m_fileList.SetSource(note->GetKind(), note->GetFilePath());
    QList<QPair<QString, QString>> peers;
    note->GetPeers(peers);
    if (peers.isEmpty())
        return false;
    m_strSentTime = note->GetTimeText();
    if (note->IsReadConfirmRequested())
        m_strReceiptSenderId = peers.first().first;
    // The directory asks the server for a sender it does not hold; the
    // window goes on with the name the note carries.
    if (!CDBEmulator::Instance().HasEntry(peers.first().first))
        CClientSocketIOAgent::Instance().SendMyInfo(peers.first().first);
    const QString reserved = note->GetReservedTimeText();
    if (reserved.isEmpty())
        HideReservedTime();
    else
        m_staticReservedTime.setText(Text(kReservedTimePrefix) + reserved);
    m_titleEdit.setText(note->GetTitle());
    m_staticSentTime.setText(Text(kSentTimePrefix) + m_strSentTime);
    m_staticSender.setText(Text(kSenderPrefix) + peers.first().second);
    int dropped = 0;
    for (const ReceivedAttachmentRow& row : received_files::NoteRows(*note, &dropped))
        m_fileList.AddFile(row.name, row.converted, row.size, row.storedSize, row.offset);
    if (dropped > 0)
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CRecvMessageView::LoadMessage() - %1 attachment(s) beyond "
                           "the end of %2")
                .arg(dropped)
                .arg(m_strDataFilePath));
    SkinControlAdjustPosition();
    return true;
}

// --- the read receipt ---

// Sent at most once for a note: the receipt goes out only together with the
// data file's move to its read-marked name, and a file under that name has
// had its receipt. A move that fails sends nothing (a later reading tries
// again); a receipt that cannot go out moves the file back.
void CRecvMessageView::ConfirmRead() {
    if (!m_pNote || !m_pNote->IsLoaded() || !m_pNote->IsReadConfirmRequested())
        return;
    const QString current = m_pNote->GetFilePath();
    const QString marked = CMDFile::AddMDReadMark(m_strDataFilePath);
    if (CMDFile::FileExists(marked)) {
        if (!CMDFile::FileExists(current))
            m_pNote->SetFilePath(marked);
        return;
    }
    if (current == marked || !CMDFile::FileExists(current))
        return;
    if (!QFile::rename(current, marked)) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CRecvMessageView::ConfirmRead() - not marked as read: %1")
                .arg(current));
        return;
    }
    m_pNote->SetFilePath(marked);
    m_fileList.SetSource(m_pNote->GetKind(), marked);
    if (CClientSocketIOAgent::Instance().SendRCVCHK(m_strReceiptSenderId, Text(kReceiptKind),
                                                    m_strSentTime))
        return;
    CLogFile::Instance().WriteText(
        QStringLiteral("[ ERROR ] CRecvMessageView::ConfirmRead() - the receipt did not go out."));
    if (QFile::rename(marked, current)) {
        m_pNote->SetFilePath(current);
        m_fileList.SetSource(m_pNote->GetKind(), current);
    }
}

// --- commands ---

void CRecvMessageView::ConnectControls() {
    ConnectCommandButtons({{&m_btnReply, kCommandReply},
                           {&m_btnForward, kCommandForward},
                           {&m_btnSaveAs, kCommandSave},
                           {&m_btnExecute, kCommandRun},
                           {&m_btnChatting, kCommandChat},
                           {&m_btnPrint, kCommandPrint},
                           {&m_btnDelete, kCommandDelete}});
    QObject::connect(&m_fileList, &QTreeWidget::itemDoubleClicked, this, [this] { OnRun(); });
    QObject::connect(&m_fileList, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { OnContextMenu(m_fileList.viewport()->mapToGlobal(at)); });
    for (QWidget* watched : {static_cast<QWidget*>(this), static_cast<QWidget*>(&m_fileList),
                             static_cast<QWidget*>(&m_body), static_cast<QWidget*>(&m_titleEdit)})
        watched->installEventFilter(this);
}

std::intptr_t CRecvMessageView::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                              std::intptr_t) {
    if (message == platform::WM_COMMAND)
        return HandleCommand(static_cast<int>(wParam & 0xFFFF)) ? 1 : 0;
    return 0;
}

bool CRecvMessageView::HandleCommand(int command) {
    switch (command) {
        case kCommandPrint:
            OnPrint();
            return true;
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
        case kCommandForward:
            OnForward();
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

// Ctrl with A, S or R wherever the focus is in the view.
bool CRecvMessageView::eventFilter(QObject* watched, QEvent* event) {
    if (SendCtrlShortcut(event, {{Qt::Key_A, kCommandSelectAll},
                                 {Qt::Key_S, kCommandSave},
                                 {Qt::Key_R, kCommandRun}}))
        return true;
    return CJSkinView::eventFilter(watched, event);
}

void CRecvMessageView::OnReply() {
    if (m_pNote && received_sender::Reply(*m_pNote, Text(kNoSenderText), this, "CRecvMessageView"))
        CloseFrame();
}

void CRecvMessageView::OnForward() {
    if (!m_pNote)
        return;
    QString files;
    if (!m_fileList.SelectAllAndForward(files))
        return;
    const QString path = m_pNote->GetFilePath();
    if (!CMDFile::FileExists(path) && CMDFile::FileExists(CMDFile::AddMDReadMark(path)))
        m_pNote->SetFilePath(CMDFile::AddMDReadMark(path));
    if (ReceivedNoteHost* host = ReceivedNoteHost::Installed())
        host->ForwardNote(m_pNote->GetFilePath(), files);
    else
        CLogFile::Instance().WriteText(QStringLiteral(
            "[ ERROR ] CRecvMessageView::OnForward() - no main window to open it."));
}

void CRecvMessageView::OnSave() {
    if (!m_pNote)
        return;
    window()->setEnabled(false);
    const bool saved = m_fileList.SaveAs(true, this);
    window()->setEnabled(true);
    if (saved && Ask(Text(kSavedCaption), Text(kSavedQuestion)))
        CloseFrame();
}

void CRecvMessageView::OnRun() {
    if (!m_pNote)
        return;
    window()->setEnabled(false);
    m_fileList.Execute();
    window()->setEnabled(true);
}

void CRecvMessageView::OnChat() {
    if (m_pNote)
        received_sender::Chat(*m_pNote, "CRecvMessageView");
}

void CRecvMessageView::OnPrint() {
    if (!m_pNote)
        return;
    const QString caption = CQuarrowMessengerApp::Instance().GetAppName();
    if (!m_pNote->IsLoaded()) {
        ShowError(caption, Text(kPrintNothingText));
        return;
    }
    CTextStreamPrinter printer(caption);
    if (!m_pNote->Print(&printer))
        ShowError(caption, Text(kPrintFailedText));
}

void CRecvMessageView::OnDelete() {
    if (!m_pNote)
        return;
    if (!Ask(CQuarrowMessengerApp::Instance().GetAppName(), Text(kDeleteQuestion)))
        return;
    QString path = m_pNote->GetFilePath();
    if (!CMDFile::FileExists(path))
        path = CMDFile::AddMDReadMark(path);
    if (!QFile::remove(path))
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CRecvMessageView::OnDelete() - not deleted: %1").arg(path));
    CloseFrame();
}

void CRecvMessageView::OnContextMenu(const QPoint& at) {
    QMenu menu(this);
    const bool selected = m_fileList.HasSelection();
    const std::pair<const char*, int> items[] = {
        {kMenuSave, kCommandSaveSelected}, {kMenuRun, kCommandRunSelected}};
    for (const auto& [text, command] : items) {
        QAction* action = menu.addAction(Text(text));
        action->setData(command);
        action->setEnabled(selected);
    }
    menu.addSeparator();
    menu.addAction(Text(kMenuSelectAll))->setData(kCommandSelectAll);
    QAction* chosen = menu.exec(at);
    if (chosen != nullptr)
        platform::sendMessage(handle(), platform::WM_COMMAND,
                              static_cast<std::uintptr_t>(chosen->data().toInt()), 0);
}

