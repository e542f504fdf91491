#include "client/messages/CSendMessageView.h"

#include <QKeyEvent>

#include "client/messages/CFileListView.h"
#include "client/messages/CFileListViewWrapper.h"
#include "client/messages/CFormatTbEditView.h"
#include "client/messages/CReservationSendSelectionWnd.h"
#include "client/messages/CSendMessageFrameWnd.h"
#include "client/messages/CUserListView.h"
#include "client/messages/UpDownTransferSide.h"
#include "controls/CRichEditCtrlEx.h"
#include "controls/Cp949ByteLimit.h"
#include "core/CLogFile.h"
#include "core/ClientSettings.h"
#include "platform/rtf/RtfWriter.h"

namespace {

const char* const kTitleLabelText = "제  목 :";
const char* const kTitlePrompt =
    "이곳에 제목을 입력하여 주세요. 제목을 입력하지 않으셔도 쪽지는 전송 가능합니다.";
const char* const kTitleFontFace = "돋움";
const char* const kNoTextText = "전송할 메시지가 없습니다. 메시지를 작성하여 주세요.";
constexpr SkinColorRef kPromptColour = 0xA8A8A8;
constexpr SkinColorRef kPromptBackground = 0xFFFFFF;
constexpr int kTitleFontPixels = 12;
// The title field's style as the skin creates it: a visible child that
// clips its neighbours and children and takes the Tab key.
constexpr unsigned kTitleStyle = 0x56010000u;

const SendItemViewSetup kSetup{
    "Tessaly_SendMessageView",
    "smv_",
    {"smv_po_top_left", "smv_po_top_right", "smv_po_top_middle", "smv_po_bottom_left",
     "smv_po_bottom_right", "smv_po_bottom_middle", "smv_po_info_text_icon", "smv_po_title_icon"},
    3,
    "쪽지전송을 누르시면 쪽지를 즉시 발송합니다.",
    "쪽지를 예약 전송 하시려면 이곳을 클릭하세요.",
    "쪽지를 %1년 %2월 %3일 %4시 %5분에 예약 전송합니다.",
    "예약 전송 시간이 현재 시간보다 이전 시간입니다. 쪽지 예약 전송을 자동으로 취소합니다.",
    CReservationSendSelectionWnd::kNoteKind,
    "SEND_MESSAGE_SAVE",
    "SEND_MESSAGE_CONFIRM",
    "쪽지 전송",
    "쪽지를 전송하실 수 있는 최대 사용자 수를 초과하였습니다.\r\n한번에 전송 가능한 최대 "
    "사용자 수는 %1명입니다.",
    "쪽지를 수신할 사용자가 없습니다. 사용자를 추가하여 주세요.",
    "쪽지를 전송하실 수 있는 최대 사용자 수를 초과하였습니다.\r\n현재 추가된 사용자는 "
    "%1명이고, 전송 가능한 최대 사용자 수는 %2명입니다.",
};

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

CSendMessageView::CSendMessageView(const QStringList& recipients, CSendMessageFrameWnd* frame)
    : CSendItemView(kSetup, recipients, frame,
                    std::make_unique<UpDownTransferSide>(UpDownTransferSide::NoteSockets())) {}

CSendMessageView::~CSendMessageView() {
    EndOnDestroy();
}

SendFlowParameters CSendMessageView::FlowParameters() const {
    return SendFlowParameters::ForNotes();
}

// --- skin ---

bool CSendMessageView::SetOwnSkinControls(const CSkinManager& manager, QString& errorText) {
    return m_staticTitle.SetSkin(manager, QStringLiteral("smv_static_title_text"), 0, 0, this, this,
                                 errorText) &&
           m_title.SetSkin(manager, QStringLiteral("smv_custom_title"), kTitleStyle, 0, this, this,
                           errorText);
}

void CSendMessageView::AdjustOwnControls(const SkinRect& area) {
    m_staticTitle.OnParentResize(this, area);
    m_title.OnParentResize(this, area);
}

void CSendMessageView::UpdateOwnSkin() {
    m_staticTitle.setText(Utf8(kTitleLabelText));
    InitializeAttachmentSkin();
}

void CSendMessageView::CreateOwnPanes() {
    m_editor = new CFormatTbEditView();
    m_attachmentPane = new CFileListViewWrapper();
    m_attachmentPane->setObjectName(QStringLiteral("attachmentPane"));
    Splitter().CreatePane(0, &RecipientList());
    Splitter().CreatePane(1, m_editor);
    Splitter().CreatePane(2, m_attachmentPane);
    Splitter().SetPaneSizes({2, 4, 3});
}

// The wrapper reads its header from its own skin file, as the view's skin
// changes; a header that cannot be read leaves the list without one.
void CSendMessageView::InitializeAttachmentSkin() {
    QString errorText;
    if (!m_attachmentPane->InitializeSkin(SkinNameSetting(ClientSettingsReader()), errorText,
                                          nullptr, false)) {
        CLogFile::Instance().Write("[ ERROR ] CSendMessageView::InitializeAttachmentSkin() - %s",
                                   errorText.toUtf8().constData());
    }
}

CFileListView& CSendMessageView::FileList() const {
    return *m_attachmentPane->GetFileListView();
}

void CSendMessageView::SetUpOwnParts() {
    QFont titleFont(Utf8(kTitleFontFace));
    titleFont.setPixelSize(kTitleFontPixels);
    titleFont.setWeight(QFont::Normal);
    m_title.setFont(titleFont);
    m_title.setValidator(new Cp949ByteLimit(kTitleMaxBytes, &m_title));
    m_title.SetPromptFont(titleFont, 0);
    m_title.SetPromptText(Utf8(kTitlePrompt), 0);
    m_title.SetPromptColor(kPromptColour, 0);
    m_title.SetBackgroundColor(kPromptBackground, 1);
    m_title.installEventFilter(this);
    FileList().SetSendMessageView(this);
}

void CSendMessageView::FocusText() {
    m_editor->TextControl().setFocus();
}

// --- sending ---

bool CSendMessageView::CheckContent() {
    CRichEditCtrlEx& text = m_editor->TextControl();
    if (!text.document()->isEmpty())
        return true;
    FailSend(Utf8(kNoTextText));
    text.setFocus();
    return false;
}

void CSendMessageView::EnableOwnControls(bool enable) {
    m_title.setEnabled(enable);
    m_editor->EnableEditing(enable);
}

void CSendMessageView::FillOwnContent(OutgoingNote& content) const {
    content.title = m_title.text();
    const QTextDocument& document = *m_editor->TextControl().document();
    content.plainText = document.toPlainText();
    content.richText = platform::RtfWriter::write(document);
}

// --- title keys ---

// Only the letters count with Ctrl; the function and number-pad keys that
// share their lower-case codes keep their own meaning.
bool CSendMessageView::OnTitleKey(int key) {
    switch (key) {
        case Qt::Key_V:
            m_title.paste();
            return true;
        case Qt::Key_C:
            m_title.copy();
            return true;
        case Qt::Key_X:
            m_title.cut();
            return true;
        case Qt::Key_A:
            m_title.selectAll();
            return true;
        default:
            return false;
    }
}

bool CSendMessageView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_title && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers().testFlag(Qt::ControlModifier) &&
            !key->modifiers().testFlag(Qt::KeypadModifier) && OnTitleKey(key->key()))
            return true;
    }
    return CSendItemView::eventFilter(watched, event);
}
