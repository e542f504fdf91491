#include "client/messages/CRecvMessageView.h"

#include <QPainter>

#include "client/messages/ReceivedNoteHost.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveMessageMD.h"
#include "client/transfer/archive/CTextStreamPrinter.h"
#include "client/transfer/archive/IMD.h"
#include "core/CQuarrowMessengerApp.h"
#include "skin/SkinColor.h"

namespace {

const char* const kTitleText = "제      목";
const char* const kPrintNothingText = "인쇄 작업이 실패하였습니다. 읽어들인 데이터가 존재하지 않습니다.";
const char* const kPrintFailedText = "알 수 없는 원인에 의해서 인쇄 작업이 실패하였습니다.";
const char* const kTitleFontFace = "돋움체";
constexpr int kTitleFontHeight = 12;

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

CRecvMessageView::CRecvMessageView(const QString& dataFilePath, QWidget* parent)
    : CRecvItemView(
          dataFilePath,
          {"M", "수신된 쪽지 내용을 읽는 중에 오류가 발생하였습니다.",
           "쪽지를 발송한 사용자의 정보를 찾을 수 없습니다.\r\n수신 쪽지 회신이 실패하였습니다.",
           "수신 쪽지를 삭제하시겠습니까?\r\n\r\n[예]를 누르시면 수신된 쪽지를 삭제하고, 수신 "
           "쪽지창은 바로 닫힙니다.",
           "선택하신 파일의 저장이 완료되었습니다.\r\n수신 쪽지창을 닫으시겠습니까?\r\n\r\n[예]를 "
           "누르시면 수신 쪽지창이 자동으로 닫힙니다.",
           "수신 쪽지창 닫기"},
          kCommandForward, parent) {
    ConnectCommandButtons({{&m_btnPrint, kCommandPrint}});
    WatchKeys({&m_titleEdit});
}

CRecvMessageView::~CRecvMessageView() {
    Unregister();
}

CSkinBitmapButton& CRecvMessageView::Button(int command) {
    return command == kCommandPrint ? m_btnPrint : CRecvItemView::Button(command);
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

void CRecvMessageView::SetUpControlsOnce() {
    CRecvItemView::SetUpControlsOnce();
    m_font = QFont(Text(kTitleFontFace));
    m_font.setPixelSize(kTitleFontHeight);
    m_staticTitle.setText(Text(kTitleText));
    m_titleEdit.lower();
    m_titleEdit.SetBackgroundColor(SkinRgb(255, 255, 255));
    m_titleEdit.setFont(m_font);
}

// --- loading ---

bool CRecvMessageView::LoadItem() {
    auto* note = dynamic_cast<CReceiveMessageMD*>(OpenItem(CMDFile::kReceiveMessage));
    if (note == nullptr || !ShowSender())
        return false;
    m_titleEdit.setText(note->GetTitle());
    int dropped = 0;
    AddRows(received_files::NoteRows(*note, &dropped), dropped);
    SkinControlAdjustPosition();
    return true;
}

// --- commands ---

void CRecvMessageView::HandForward(ReceivedNoteHost& host, const QString& itemPath,
                                   const QString& tabEndedFiles) {
    host.ForwardNote(itemPath, tabEndedFiles);
}

bool CRecvMessageView::HandleCommand(int command) {
    if (command != kCommandPrint)
        return CRecvItemView::HandleCommand(command);
    OnPrint();
    return true;
}

void CRecvMessageView::OnPrint() {
    if (!m_pItem)
        return;
    const QString caption = CQuarrowMessengerApp::Instance().GetAppName();
    if (!m_pItem->IsLoaded()) {
        ShowError(caption, Text(kPrintNothingText));
        return;
    }
    CTextStreamPrinter printer(caption);
    if (!m_pItem->Print(&printer))
        ShowError(caption, Text(kPrintFailedText));
}
