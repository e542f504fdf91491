#include "client/messages/CRecvFileView.h"

#include <QPainter>

#include "client/messages/ReceivedItemSender.h"
#include "client/messages/ReceivedNoteHost.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveFileMD.h"

namespace {

const char* const kTextFontFace = "굴림";
constexpr int kTextFontHeight = 12;

}  // namespace

CRecvFileView::CRecvFileView(const QString& dataFilePath, QWidget* parent)
    : CRecvItemView(
          dataFilePath,
          {"F", "수신된 파일 내용을 읽는 중에 오류가 발생하였습니다.",
           "파일을 발송한 사용자의 정보를 찾을 수 없습니다.\r\n수신 파일 답장이 실패하였습니다.",
           "수신 파일을 삭제하시겠습니까?\r\n\r\n[예]를 누르시면 수신된 파일을 삭제하고, 수신 "
           "파일창은 바로 닫힙니다.",
           "선택하신 파일의 저장이 완료되었습니다.\r\n수신 파일창을 닫으시겠습니까?\r\n\r\n[예]를 "
           "누르시면 수신 파일창이 자동으로 닫힙니다.",
           "수신 파일창 닫기"},
          kCommandForward, parent) {}

CRecvFileView::~CRecvFileView() {
    Unregister();
}

// --- skin ---

bool CRecvFileView::InitializeSkin(const QString& skinName, QString& errorText,
                                   const CSkinManager* manager, bool defer) {
    return ReadSkinElements(
        skinName, errorText, manager, defer,
        {
            {m_btnForward, "rfv_btn_transfer", kCommandForward},
            {m_btnSaveAs, "rfv_btn_save_as", kCommandSave},
            {m_btnReply, "rfv_btn_reply", kCommandReply},
            {m_btnExecute, "rfv_btn_execute", kCommandRun},
            {m_btnChatting, "rfv_btn_chatting", kCommandChat},
            {m_btnDelete, "rfv_btn_delete", kCommandDelete},
            {m_staticSentTime, "rfv_static_sender_time_text", kSentTimeLabelId},
            {m_staticSender, "rfv_static_sender_name_text", kSenderLabelId},
            {m_staticReservedTime, "rfv_static_sender_reservation_time_text", kReservedTimeLabelId},
            {m_fileList, "rfv_custom_file_list", kFileListId},
            {m_body, "rfv_custom_rich_edit", kBodyId},
        },
        {
            {m_pictures[kBullet], "rfv_po_bullet"},
            {m_pictures[kTopLeft], "rfv_po_top_left"},
            {m_pictures[kTopRight], "rfv_po_top_right"},
            {m_pictures[kTopMiddle], "rfv_po_top_middle"},
            {m_pictures[kBottomLeft], "rfv_po_bottom_left"},
            {m_pictures[kBottomRight], "rfv_po_bottom_right"},
            {m_pictures[kBottomMiddle], "rfv_po_bottom_middle"},
            {m_pictures[kSplitterBar], "rfv_po_splitter_bar"},
            {m_pictures[kHeaderLeft], "rfv_po_attached_message_header_left"},
            {m_pictures[kHeaderRight], "rfv_po_attached_message_header_right"},
            {m_pictures[kHeaderMiddle], "rfv_po_attached_message_header_middle"},
            {m_pictures[kHeaderText], "rfv_po_attached_message_header_text"},
            {m_pictures[kHeaderTextIcon], "rfv_po_attached_message_header_text_icon"},
        });
}

void CRecvFileView::SkinObjectDraw(QPainter& painter) {
    CJSkinView::SkinObjectDraw(painter);
    DrawPictures(painter, m_pictures);
}

void CRecvFileView::SkinControlAdjustPosition() {
    AdjustControls({&m_btnForward, &m_btnSaveAs, &m_btnReply, &m_btnExecute, &m_btnChatting,
                    &m_btnDelete, &m_staticSender, &m_staticSentTime, &m_fileList, &m_body,
                    &m_staticReservedTime});
}

void CRecvFileView::SetUpControlsOnce() {
    CRecvItemView::SetUpControlsOnce();
    m_font = QFont(QString::fromUtf8(kTextFontFace));
    m_font.setPixelSize(kTextFontHeight);
    m_body.setFont(m_font);
}

// --- loading ---

bool CRecvFileView::LoadItem() {
    auto* item = dynamic_cast<CReceiveFileMD*>(OpenItem(CMDFile::kReceiveFile));
    if (item == nullptr || !ShowSender())
        return false;
    m_body.setPlainText(item->GetBody());
    int dropped = 0;
    AddRows(received_files::FileItemRows(*item, &dropped), dropped);
    SkinControlAdjustPosition();
    return true;
}

// --- commands ---

void CRecvFileView::HandForward(ReceivedNoteHost& host, const QString& itemPath,
                                const QString& tabEndedFiles) {
    host.ForwardFiles(itemPath, tabEndedFiles);
}

bool CRecvFileView::HandleCommand(int command) {
    if (command != kCommandForwardSelected)
        return CRecvItemView::HandleCommand(command);
    OnForwardSelected();
    return true;
}

QList<std::pair<int, int>> CRecvFileView::CtrlShortcuts() const {
    QList<std::pair<int, int>> keys = CRecvItemView::CtrlShortcuts();
    keys.append({Qt::Key_T, kCommandForwardSelected});
    return keys;
}

QList<CRecvItemView::MenuEntry> CRecvFileView::MenuEntries() const {
    QList<MenuEntry> entries = CRecvItemView::MenuEntries();
    entries.prepend({"선택 파일 전달(&T)\tCtrl+T", kCommandForwardSelected, true});
    return entries;
}

// Only the selected files, without the item's text.
void CRecvFileView::OnForwardSelected() {
    if (!m_pItem || !m_fileList.HasSelection())
        return;
    QString files;
    if (!m_fileList.Forward(files))
        return;
    if (ReceivedNoteHost* host = ReceivedNoteHost::Installed())
        host->ForwardFiles(QString(), files);
    else
        received_sender::LogMissingHost("CRecvFileView", "OnForwardSelected");
}
