#include "client/messages/CSendMessageView.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QKeyEvent>
#include <QPainter>
#include <QValidator>

#include "client/contacts/CSelectUserDialog.h"
#include "client/messages/CFileListViewWrapper.h"
#include "client/messages/CFormatTbEditView.h"
#include "client/messages/CReservationSendSelectionWnd.h"
#include "client/messages/CSendMessageFrameWnd.h"
#include "client/messages/CUserListView.h"
#include "client/messages/TransferSendEngine.h"
#include "client/messages/UpDownTransferSide.h"
#include "client/transfer/TransferConstants.h"
#include "controls/CRichEditCtrlEx.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientMessages.h"
#include "core/ClientSettings.h"
#include "core/DroppedUsers.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"
#include "platform/Prompt.h"
#include "platform/ui/WindowAdapter.h"
#include "skin/SkinRectOps.h"

namespace {

const char* const kClassName = "Tessaly_SendMessageView";
const char* const kManagerNotOpenText = "스킨 파일을 읽을 수 없습니다(분석 오류[0x0003]).";
const char* const kInfoText = "쪽지전송을 누르시면 쪽지를 즉시 발송합니다.";
const char* const kTitleLabelText = "제  목 :";
const char* const kStoreText = "사서함에 보관";
const char* const kConfirmText = "수신 확인 사용";
const char* const kLinkIdleText = "쪽지를 예약 전송 하시려면 이곳을 클릭하세요.";
const char* const kTitlePrompt =
    "이곳에 제목을 입력하여 주세요. 제목을 입력하지 않으셔도 쪽지는 전송 가능합니다.";
const char* const kTitleFontFace = "돋움";
const char* const kReservedText = "쪽지를 %1년 %2월 %3일 %4시 %5분에 예약 전송합니다.";
const char* const kReservationPassedText =
    "예약 전송 시간이 현재 시간보다 이전 시간입니다. 쪽지 예약 전송을 자동으로 취소합니다.";
const char* const kMessengerAppInfo = "MessengerAppInfo";
const char* const kStoreKey = "SEND_MESSAGE_SAVE";
const char* const kConfirmKey = "SEND_MESSAGE_CONFIRM";
constexpr SkinColorRef kPromptColour = 0xA8A8A8;
constexpr SkinColorRef kPromptBackground = 0xFFFFFF;
constexpr int kTitleFontPixels = 12;
// The splitter: three panes stacked, at least 30 pixels each, bars of 3.
constexpr int kSplitterPanes = 3;
constexpr unsigned kSplitterStacked = 2;
constexpr int kSplitterMinPane = 30;
constexpr int kSplitterBar = 3;
// The title field's style as the skin creates it: a visible child that
// clips its neighbours and children and takes the Tab key.
constexpr unsigned kTitleStyle = 0x56010000u;

const char* const kPictureNames[] = {
    "smv_po_top_left",     "smv_po_top_right",     "smv_po_top_middle",     "smv_po_bottom_left",
    "smv_po_bottom_right", "smv_po_bottom_middle", "smv_po_info_text_icon", "smv_po_title_icon",
};

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// The title counts its bytes in code page 949, as the note carries it: a
// key or a paste that would pass the limit is refused.
class TitleByteLimit : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return platform::Cp949Codec::byteLength(input) <= CSendMessageView::kTitleMaxBytes
                   ? Acceptable
                   : Invalid;
    }
};

}  // namespace

CSendMessageView::CSendMessageView(const QStringList& recipients, CSendMessageFrameWnd* frame)
    : m_pFrame(frame),
      m_initialRecipients(recipients),
      m_splitter(kSplitterPanes, kSplitterStacked, kSplitterMinPane, kSplitterBar),
      m_transfers(std::make_unique<UpDownTransferSide>(UpDownTransferSide::NoteSockets())) {
    for (size_t index = 0; index < std::size(kPictureNames); ++index)
        m_pictures.push_back(std::make_unique<CSkinPictureObj>());
    ConnectControls();
}

CSendMessageView::~CSendMessageView() {
    // The picker answers to this view; it goes with it.
    if (m_picker)
        delete m_picker.data();
    EndTransfersOnDestroy();
    m_adapter.reset();
}

bool CSendMessageView::Create(QWidget* frame) {
    setParent(frame);
    setGeometry(0, 0, 0, 0);
    m_adapter =
        std::make_unique<platform::WindowAdapter>(*this, *this, QString::fromLatin1(kClassName));
    return static_cast<bool>(m_adapter->handle());
}

platform::WindowHandle CSendMessageView::handle() const {
    return m_adapter ? m_adapter->handle() : platform::WindowHandle();
}

// Buttons, boxes and the link speak to the view as its commands.
void CSendMessageView::ConnectControls() {
    const std::pair<QAbstractButton*, int> buttons[] = {
        {&m_btnAddReceiver, kAddReceiverCommand},
        {&m_btnDelReceiver, kDeleteReceiverCommand},
        {&m_btnAddFile, kAddFileCommand},
        {&m_btnRemoveFile, kRemoveFileCommand},
        {&m_btnSend, kSendCommand},
        {&m_btnSendCancel, kSendCancelCommand},
        {&m_btnClose, kCloseCommand},
        {&m_chkStore, kStoreCheckCommand},
        {&m_chkConfirm, kConfirmCheckCommand},
    };
    for (const auto& [button, id] : buttons) {
        QObject::connect(button, &QAbstractButton::clicked, this, [this, id = id] {
            platform::sendMessage(handle(), platform::WM_COMMAND, static_cast<std::uintptr_t>(id),
                                  0);
        });
    }
    m_link.SetCommandHandler([this](int id) {
        platform::sendMessage(handle(), platform::WM_COMMAND, static_cast<std::uintptr_t>(id), 0);
    });
}

// --- skin ---

bool CSendMessageView::InitializeSkin(const QString& skinName, QString& errorText,
                                      const CSkinManager* manager, bool defer) {
    SetSkinInitialized(false);
    if (manager == nullptr || !manager->IsOpen()) {
        errorText = Utf8(kManagerNotOpenText);
        return false;
    }
    if (!CJSkinView::InitializeSkin(skinName, errorText, manager, true))
        return false;
    if (!SetSkinControls(*manager, errorText))
        return false;
    if (!defer)
        SetSkinInitialized(true);
    return true;
}

bool CSendMessageView::SetSkinControls(const CSkinManager& manager, QString& errorText) {
    struct Control {
        CSkinControlBase& control;
        const char* name;
        unsigned style;
        int id;
    };
    const Control controls[] = {
        {m_staticInfo, "smv_static_info_text", 0, 0},
        {m_staticTitle, "smv_static_title_text", 0, 0},
        {m_title, "smv_custom_title", kTitleStyle, 0},
        {m_splitter, "smv_splitter_wnd", 0, 0},
        {m_btnAddReceiver, "smv_btn_add_receiver", 0, kAddReceiverCommand},
        {m_btnDelReceiver, "smv_btn_del_receiver", 0, kDeleteReceiverCommand},
        {m_btnAddFile, "smv_btn_add_file", 0, kAddFileCommand},
        {m_btnRemoveFile, "smv_btn_remove_file", 0, kRemoveFileCommand},
        {m_btnSend, "smv_btn_send", 0, kSendCommand},
        {m_btnSendCancel, "smv_btn_send_cancel", 0, kSendCancelCommand},
        {m_btnClose, "smv_btn_close", 0, kCloseCommand},
        {m_chkStore, "smv_chk_store_mb", 0, kStoreCheckCommand},
        {m_chkConfirm, "smv_chk_use_receive_confirm", 0, kConfirmCheckCommand},
        {m_link, "smv_link_reservation_send", 0, kReservationLinkCommand},
    };
    for (const Control& control : controls) {
        if (!control.control.SetSkin(manager, QString::fromLatin1(control.name), control.style,
                                     control.id, this, this, errorText))
            return false;
    }
    for (size_t index = 0; index < m_pictures.size(); ++index) {
        if (!m_pictures[index]->SetSkin(manager, QString::fromLatin1(kPictureNames[index]),
                                        errorText))
            return false;
    }
    // A sending that runs across a skin change keeps its buttons.
    m_btnSend.setVisible(!m_bSending);
    m_btnSendCancel.setVisible(m_bSending);
    return true;
}

void CSendMessageView::SkinObjectDraw(QPainter& painter) {
    CJSkinView::SkinObjectDraw(painter);
    const SkinRect area = skinRectFromQRect(rect());
    for (const auto& picture : m_pictures)
        picture->Draw(painter, area);
}

void CSendMessageView::SkinControlAdjustPosition() {
    if (!IsSkinInitialized())
        return;
    CJSkinView::SkinControlAdjustPosition();
    const SkinRect area = skinRectFromQRect(rect());
    CSkinControlBase* const inOrder[] = {
        &m_staticInfo, &m_staticTitle,   &m_splitter, &m_btnAddReceiver, &m_btnDelReceiver,
        &m_btnAddFile, &m_btnRemoveFile, &m_btnSend,  &m_btnSendCancel,  &m_btnClose,
        &m_chkStore,   &m_chkConfirm,    &m_title,    &m_link,
    };
    for (CSkinControlBase* control : inOrder)
        control->OnParentResize(this, area);
}

void CSendMessageView::OnSkinInitialUpdate() {
    CJSkinView::OnSkinInitialUpdate();
    m_chkStore.setText(Utf8(kStoreText));
    m_chkConfirm.setText(Utf8(kConfirmText));
    m_staticTitle.setText(Utf8(kTitleLabelText));
    m_staticInfo.setText(Utf8(kInfoText));
    // A reservation set before the skin changed keeps its text.
    if (m_link.text().isEmpty())
        m_link.setText(Utf8(kLinkIdleText));
    CreatePanesOnce();
    InitializeAttachmentSkin();
    if (!m_bInitialUpdateDone)
        SetUpOnce();
    UpdateRecipientCount();
    m_bInitialUpdateDone = true;
}

void CSendMessageView::CreatePanesOnce() {
    if (m_list != nullptr)
        return;
    m_editor = new CFormatTbEditView();
    m_list = new CUserListView();
    CreateAttachmentPane();
    m_splitter.CreatePane(0, m_list);
    m_splitter.CreatePane(1, m_editor);
    m_splitter.CreatePane(2, m_attachmentPane);
    m_splitter.SetPaneSizes({2, 4, 3});
    CreateEngine();
}

void CSendMessageView::SetUpOnce() {
    QFont titleFont(Utf8(kTitleFontFace));
    titleFont.setPixelSize(kTitleFontPixels);
    titleFont.setWeight(QFont::Normal);
    m_title.setFont(titleFont);
    m_title.setValidator(new TitleByteLimit(&m_title));
    m_title.SetPromptFont(titleFont, 0);
    m_title.SetPromptText(Utf8(kTitlePrompt), 0);
    m_title.SetPromptColor(kPromptColour, 0);
    m_title.SetBackgroundColor(kPromptBackground, 1);
    m_title.installEventFilter(this);

    m_list->SetOwner(this);
    FileList().SetSendMessageView(this);
    m_list->InitColumns();
    if (!m_initialRecipients.isEmpty())
        m_list->AddRecipients(m_initialRecipients);
    m_initialRecipients.clear();
    FileList().InitColumns();

    const CIniReader settings = ClientSettingsReader();
    const QString section = QString::fromLatin1(kMessengerAppInfo);
    m_chkStore.setChecked(settings.GetBool(section, QString::fromLatin1(kStoreKey), false));
    m_chkConfirm.setChecked(settings.GetBool(section, QString::fromLatin1(kConfirmKey), false));
    if (m_chkConfirm.isChecked()) {
        m_chkStore.setChecked(true);
        m_chkStore.setEnabled(false);
    }
    m_editor->TextControl().setFocus();
}

// --- messages ---

std::intptr_t CSendMessageView::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                              std::intptr_t lParam) {
    switch (message) {
        case platform::WM_COMMAND:
            OnCommand(static_cast<int>(wParam & 0xFFFF));
            return 1;
        case UM_ADD_USERS:
            OnDroppedUsers(wParam, lParam);
            return 0;
        case UM_DROP_USERS:
            if (wParam != 0)
                OnAddUsers(*reinterpret_cast<const QStringList*>(wParam));
            return 0;
        case UM_RESERVATION_CHANGED:
            OnReservationChanged();
            return 0;
        case transfer::UM_TRANSFER_EVENT:
            if (m_engine)
                m_engine->OnTransferEvent(wParam, lParam);
            return 0;
        case transfer::UM_RELAY_WELCOME:
            if (m_engine)
                m_engine->OnRelayWelcome(static_cast<std::uint32_t>(wParam), lParam);
            return 0;
        default:
            return 0;
    }
}

void CSendMessageView::OnCommand(int command) {
    switch (command) {
        case kAddReceiverCommand:
            ShowUserPicker();
            break;
        case kDeleteReceiverCommand:
            OnDeleteReceiver();
            break;
        case kSendCommand:
            OnSend();
            break;
        case kSendCancelCommand:
            CancelTransfers();
            break;
        case kCloseCommand:
            if (m_pFrame != nullptr)
                platform::postMessage(m_pFrame->GetWindowHandle(), platform::WM_CLOSE);
            break;
        case kStoreCheckCommand:
            OnStoreCheck();
            break;
        case kConfirmCheckCommand:
            OnConfirmCheck();
            break;
        case kAddFileCommand:
            FileList().AddFilesByDialog();
            break;
        case kRemoveFileCommand:
            FileList().DeleteSelectedFiles();
            break;
        case kReservationLinkCommand:
            OnReservationLink();
            break;
        default:
            break;
    }
}

void CSendMessageView::OnDeleteReceiver() {
    m_list->DeleteSelectedRows();
    UpdateRecipientCount();
}

void CSendMessageView::UpdateRecipientCount() {
    if (m_pFrame != nullptr && m_list != nullptr)
        m_pFrame->SetRecipientCount(m_list->GetRowCount());
}

// --- options ---

void CSendMessageView::OnStoreCheck() {
    ClientSettingsWriter().WriteBool(QString::fromLatin1(kMessengerAppInfo),
                                     QString::fromLatin1(kStoreKey), m_chkStore.isChecked());
}

// A read receipt always comes with a mailbox copy.
void CSendMessageView::OnConfirmCheck() {
    const CIniWriter settings = ClientSettingsWriter();
    const QString section = QString::fromLatin1(kMessengerAppInfo);
    const bool confirm = m_chkConfirm.isChecked();
    settings.WriteBool(section, QString::fromLatin1(kConfirmKey), confirm);
    if (confirm) {
        m_chkStore.setChecked(true);
        m_chkStore.setEnabled(false);
        settings.WriteBool(section, QString::fromLatin1(kStoreKey), true);
    } else {
        m_chkStore.setEnabled(true);
    }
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
    return CJSkinView::eventFilter(watched, event);
}

// --- reserved sending ---

void CSendMessageView::OnReservationChanged() {
    if (m_bReserved) {
        const QDateTime reserved = QDateTime::fromSecsSinceEpoch(m_nReservedTime);
        if (m_nReservedTime > platform::clock().secondsSinceEpoch()) {
            const QDateTime local = reserved.toLocalTime();
            m_link.setText(Utf8(kReservedText)
                               .arg(local.date().year(), 4, 10, QChar(u'0'))
                               .arg(local.date().month())
                               .arg(local.date().day())
                               .arg(local.time().hour())
                               .arg(local.time().minute()));
        } else {
            platform::PromptRequest request;
            request.caption = CQuarrowMessengerApp::Instance().GetAppName();
            request.text = Utf8(kReservationPassedText);
            request.icon = platform::PromptIcon::Error;
            request.owner = this;
            platform::prompt().ask(request);
            m_bReserved = false;
            m_link.setText(Utf8(kLinkIdleText));
        }
    } else {
        m_link.setText(Utf8(kLinkIdleText));
    }
    m_link.repaint();
}
