#include "client/messages/CSendItemView.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QPainter>

#include "client/contacts/CSelectUserDialog.h"
#include "client/messages/CFileListView.h"
#include "client/messages/CReservationSendSelectionWnd.h"
#include "client/messages/CSendItemFrameWnd.h"
#include "client/messages/CUserListView.h"
#include "client/messages/SendTransferSide.h"
#include "client/messages/TransferSendEngine.h"
#include "client/transfer/TransferConstants.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientMessages.h"
#include "core/ClientSettings.h"
#include "core/DroppedUsers.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/Prompt.h"
#include "platform/ui/WindowAdapter.h"
#include "skin/SkinRectOps.h"

namespace {

const char* const kManagerNotOpenText = "스킨 파일을 읽을 수 없습니다(분석 오류[0x0003]).";
const char* const kStoreText = "사서함에 보관";
const char* const kConfirmText = "수신 확인 사용";
const char* const kMessengerAppInfo = "MessengerAppInfo";
// The splitter: panes stacked, at least 30 pixels each, bars of 3.
constexpr unsigned kSplitterStacked = 2;
constexpr int kSplitterMinPane = 30;
constexpr int kSplitterBar = 3;

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

CSendItemView::CSendItemView(const SendItemViewSetup& setup, const QStringList& recipients,
                             CSendItemFrameWnd* frame, std::unique_ptr<SendTransferSide> transfers)
    : m_setup(setup),
      m_pFrame(frame),
      m_initialRecipients(recipients),
      m_splitter(setup.splitterPanes, kSplitterStacked, kSplitterMinPane, kSplitterBar),
      m_transfers(std::move(transfers)) {
    for (qsizetype index = 0; index < m_setup.pictureNames.size(); ++index)
        m_pictures.push_back(std::make_unique<CSkinPictureObj>());
    ConnectControls();
}

CSendItemView::~CSendItemView() {
    m_adapter.reset();
}

void CSendItemView::EndOnDestroy() {
    // The picker answers to this view; it goes with it.
    if (m_picker)
        delete m_picker.data();
    EndTransfersOnDestroy();
    m_engine.reset();
}

bool CSendItemView::Create(QWidget* frame) {
    setParent(frame);
    setGeometry(0, 0, 0, 0);
    m_adapter = std::make_unique<platform::WindowAdapter>(*this, *this,
                                                          QString::fromLatin1(m_setup.className));
    return static_cast<bool>(m_adapter->handle());
}

platform::WindowHandle CSendItemView::handle() const {
    return m_adapter ? m_adapter->handle() : platform::WindowHandle();
}

// Buttons, boxes and the link speak to the view as its commands.
void CSendItemView::ConnectControls() {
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

bool CSendItemView::InitializeSkin(const QString& skinName, QString& errorText,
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

bool CSendItemView::SetSkinControls(const CSkinManager& manager, QString& errorText) {
    struct Control {
        CSkinControlBase& control;
        const char* name;
        int id;
    };
    const Control controls[] = {
        {m_staticInfo, "static_info_text", 0},
        {m_splitter, "splitter_wnd", 0},
        {m_btnAddReceiver, "btn_add_receiver", kAddReceiverCommand},
        {m_btnDelReceiver, "btn_del_receiver", kDeleteReceiverCommand},
        {m_btnAddFile, "btn_add_file", kAddFileCommand},
        {m_btnRemoveFile, "btn_remove_file", kRemoveFileCommand},
        {m_btnSend, "btn_send", kSendCommand},
        {m_btnSendCancel, "btn_send_cancel", kSendCancelCommand},
        {m_btnClose, "btn_close", kCloseCommand},
        {m_chkStore, "chk_store_mb", kStoreCheckCommand},
        {m_chkConfirm, "chk_use_receive_confirm", kConfirmCheckCommand},
        {m_link, "link_reservation_send", kReservationLinkCommand},
    };
    const QString prefix = QString::fromLatin1(m_setup.prefix);
    for (const Control& control : controls) {
        if (!control.control.SetSkin(manager, prefix + QString::fromLatin1(control.name), 0,
                                     control.id, this, this, errorText))
            return false;
    }
    if (!SetOwnSkinControls(manager, errorText))
        return false;
    for (size_t index = 0; index < m_pictures.size(); ++index) {
        if (!m_pictures[index]->SetSkin(manager, m_setup.pictureNames[qsizetype(index)], errorText))
            return false;
    }
    // A sending that runs across a skin change keeps its buttons.
    m_btnSend.setVisible(!m_bSending);
    m_btnSendCancel.setVisible(m_bSending);
    return true;
}

void CSendItemView::SkinObjectDraw(QPainter& painter) {
    CJSkinView::SkinObjectDraw(painter);
    const SkinRect area = skinRectFromQRect(rect());
    for (const auto& picture : m_pictures)
        picture->Draw(painter, area);
}

void CSendItemView::SkinControlAdjustPosition() {
    if (!IsSkinInitialized())
        return;
    CJSkinView::SkinControlAdjustPosition();
    const SkinRect area = skinRectFromQRect(rect());
    CSkinControlBase* const inOrder[] = {
        &m_staticInfo, &m_splitter,      &m_btnAddReceiver, &m_btnDelReceiver,
        &m_btnAddFile, &m_btnRemoveFile, &m_btnSend,        &m_btnSendCancel,
        &m_btnClose,   &m_chkStore,      &m_chkConfirm,     &m_link,
    };
    for (CSkinControlBase* control : inOrder)
        control->OnParentResize(this, area);
    AdjustOwnControls(area);
}

void CSendItemView::OnSkinInitialUpdate() {
    CJSkinView::OnSkinInitialUpdate();
    m_chkStore.setText(Utf8(kStoreText));
    m_chkConfirm.setText(Utf8(kConfirmText));
    m_staticInfo.setText(Utf8(m_setup.infoText));
    // A reservation set before the skin changed keeps its text.
    if (m_link.text().isEmpty())
        m_link.setText(Utf8(m_setup.linkIdleText));
    CreatePanesOnce();
    UpdateOwnSkin();
    if (!m_bInitialUpdateDone)
        SetUpOnce();
    UpdateRecipientCount();
    m_bInitialUpdateDone = true;
}

void CSendItemView::CreatePanesOnce() {
    if (m_list != nullptr)
        return;
    m_list = new CUserListView();
    CreateOwnPanes();
    CreateEngine();
}

void CSendItemView::SetUpOnce() {
    m_list->SetOwner(this);
    SetUpOwnParts();
    m_list->InitColumns();
    if (!m_initialRecipients.isEmpty())
        m_list->AddRecipients(m_initialRecipients);
    m_initialRecipients.clear();
    FileList().InitColumns();

    const CIniReader settings = ClientSettingsReader();
    const QString section = QString::fromLatin1(kMessengerAppInfo);
    m_chkStore.setChecked(settings.GetBool(section, QString::fromLatin1(m_setup.storeKey), false));
    m_chkConfirm.setChecked(
        settings.GetBool(section, QString::fromLatin1(m_setup.confirmKey), false));
    if (m_chkConfirm.isChecked()) {
        m_chkStore.setChecked(true);
        m_chkStore.setEnabled(false);
    }
    FocusText();
}

// --- messages ---

std::intptr_t CSendItemView::handleMessage(std::uint32_t message, std::uintptr_t wParam,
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

void CSendItemView::OnCommand(int command) {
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
            CloseWindow();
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

void CSendItemView::OnDeleteReceiver() {
    m_list->DeleteSelectedRows();
    UpdateRecipientCount();
}

void CSendItemView::UpdateRecipientCount() {
    if (m_pFrame != nullptr && m_list != nullptr)
        m_pFrame->SetRecipientCount(m_list->GetRowCount());
}

void CSendItemView::CloseWindow() {
    if (m_pFrame != nullptr)
        platform::postMessage(m_pFrame->GetWindowHandle(), platform::WM_CLOSE);
}

// --- options ---

void CSendItemView::OnStoreCheck() {
    ClientSettingsWriter().WriteBool(QString::fromLatin1(kMessengerAppInfo),
                                     QString::fromLatin1(m_setup.storeKey), m_chkStore.isChecked());
}

// A read receipt always comes with a mailbox copy.
void CSendItemView::OnConfirmCheck() {
    const CIniWriter settings = ClientSettingsWriter();
    const QString section = QString::fromLatin1(kMessengerAppInfo);
    const bool confirm = m_chkConfirm.isChecked();
    settings.WriteBool(section, QString::fromLatin1(m_setup.confirmKey), confirm);
    if (confirm) {
        m_chkStore.setChecked(true);
        m_chkStore.setEnabled(false);
        settings.WriteBool(section, QString::fromLatin1(m_setup.storeKey), true);
    } else {
        m_chkStore.setEnabled(true);
    }
}

// --- reserved sending ---

void CSendItemView::OnReservationChanged() {
    if (m_bReserved) {
        const QDateTime reserved = QDateTime::fromSecsSinceEpoch(m_nReservedTime);
        if (m_nReservedTime > platform::clock().secondsSinceEpoch()) {
            const QDateTime local = reserved.toLocalTime();
            m_link.setText(Utf8(m_setup.reservedText)
                               .arg(local.date().year(), 4, 10, QChar(u'0'))
                               .arg(local.date().month())
                               .arg(local.date().day())
                               .arg(local.time().hour())
                               .arg(local.time().minute()));
        } else {
            ShowErrorBox(Utf8(m_setup.reservationPassedText),
                         CQuarrowMessengerApp::Instance().GetAppName());
            m_bReserved = false;
            m_link.setText(Utf8(m_setup.linkIdleText));
        }
    } else {
        m_link.setText(Utf8(m_setup.linkIdleText));
    }
    m_link.repaint();
}

void CSendItemView::ShowErrorBox(const QString& text, const QString& caption) {
    platform::PromptRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = platform::PromptIcon::Error;
    request.owner = this;
    platform::prompt().ask(request);
}
