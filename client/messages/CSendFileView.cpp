#include "client/messages/CSendFileView.h"

#include <memory>

#include "client/messages/CFileListView.h"
#include "client/messages/CReservationSendSelectionWnd.h"
#include "client/messages/CSendFileFrameWnd.h"
#include "client/messages/CUserListView.h"
#include "client/messages/ForwardQuote.h"
#include "client/messages/UpDownTransferSide.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "client/transfer/archive/IMD.h"

namespace {

const char* const kNoFileText = "전송할 파일이 없습니다. 파일을 추가하여 주세요.";
const char* const kTextFontFace = "굴림";
constexpr int kTextFontPixels = 12;
// The text's style as the skin creates it: a visible child, scrolled both
// ways, many lines that take Enter.
constexpr unsigned kTextStyle = 0x503010C4u;

const SendItemViewSetup kSetup{
    "Tessaly_SendFileView",
    "sfv_",
    {"sfv_po_top_left", "sfv_po_top_right", "sfv_po_top_middle", "sfv_po_bottom_left",
     "sfv_po_bottom_right", "sfv_po_bottom_middle", "sfv_po_info_text_icon", "sfv_po_splitter_bar",
     "sfv_po_attached_message_header_left", "sfv_po_attached_message_header_right",
     "sfv_po_attached_message_header_middle", "sfv_po_attached_message_header_text",
     "sfv_po_attached_message_header_text_icon"},
    2,
    "파일 및 수신자를 선택하세요.",
    "파일을 예약 전송 하시려면 이곳을 클릭하세요.",
    "파일을 %1년 %2월 %3일 %4시 %5분에 예약 전송합니다.",
    "예약 전송 시간이 현재 시간보다 이전 시간입니다. 파일 예약 전송을 자동으로 취소합니다.",
    CReservationSendSelectionWnd::kFileKind,
    "SEND_FILE_SAVE",
    "SEND_FILE_CONFIRM",
    "파일 전송",
    "파일을 전송하실 수 있는 최대 사용자 수를 초과하였습니다.\r\n한번에 전송 가능한 최대 "
    "사용자 수는 %1명입니다.",
    "파일을 수신할 사용자가 없습니다. 사용자를 추가하여 주세요.",
    "파일을 전송하실 수 있는 최대 사용자 수를 초과하였습니다.\r\n현재 추가된 사용자는 "
    "%1명이고, 전송 가능한 최대 사용자 수는 %2명입니다.",
};

}  // namespace

CSendFileView::CSendFileView(const QStringList& recipients, CSendFileFrameWnd* frame)
    : CSendItemView(kSetup, recipients, frame,
                    std::make_unique<UpDownTransferSide>(UpDownTransferSide::FileSockets())) {}

CSendFileView::~CSendFileView() {
    EndOnDestroy();
}

SendFlowParameters CSendFileView::FlowParameters() const {
    return SendFlowParameters::ForFiles();
}

// --- skin ---

bool CSendFileView::SetOwnSkinControls(const CSkinManager& manager, QString& errorText) {
    return m_text.SetSkin(manager, QStringLiteral("sfv_custom_rich_edit"), kTextStyle, kTextId,
                          this, this, errorText);
}

void CSendFileView::AdjustOwnControls(const SkinRect& area) {
    m_text.OnParentResize(this, area);
}

void CSendFileView::CreateOwnPanes() {
    m_files = new CFileListView();
    m_files->setObjectName(QStringLiteral("fileList"));
    Splitter().CreatePane(0, &RecipientList());
    Splitter().CreatePane(1, m_files);
    Splitter().SetPaneSizes({1, 1});
}

void CSendFileView::SetUpOwnParts() {
    m_files->SetSendFileView(this);
    m_textFont = QFont(QString::fromUtf8(kTextFontFace));
    m_textFont.setPixelSize(kTextFontPixels);
    m_textFont.setWeight(QFont::Normal);
    m_text.setFont(m_textFont);
    m_text.document()->setDefaultFont(m_textFont);
}

void CSendFileView::FocusText() {
    m_text.setFocus();
}

// --- sending ---

bool CSendFileView::CheckContent() {
    if (m_files->Model().Count() > 0)
        return true;
    FailSend(QString::fromUtf8(kNoFileText));
    return false;
}

void CSendFileView::EnableOwnControls(bool enable) {
    m_text.setEnabled(enable);
}

void CSendFileView::FillOwnContent(OutgoingNote& content) const {
    content.plainText = m_text.toPlainText();
}

// --- forwarding ---

void CSendFileView::LoadForwardItem(const QString& path) {
    const QString existing = CMDFile::FileExists(path) ? path : CMDFile::AddMDReadMark(path);
    const std::unique_ptr<IMD> item(CreateMDFromFile(existing, &m_text));
    if (!item || !item->IsLoaded() || item->GetKind() != CMDFile::kReceiveFile)
        return;
    const QString sender = ForwardQuote::SenderName(*item);
    const QString sentTime = item->GetTimeText();
    const QString body = item->GetBody();
    m_text.setPlainText(body);
    ForwardQuote::Insert(m_text, sender, sentTime);
}
