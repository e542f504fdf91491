// The chat view's skin: its controls and the pictures framing its areas,
// their drawing and anchoring, what the first and every later skin update
// sets up, the participant area shown or hidden, and the small commands of
// the tool buttons (font, emoticons, edit commands).
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include <QAbstractButton>
#include <QCheckBox>
#include <QIcon>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

#include "client/chat/CEmoticonSelectionWnd.h"
#include "client/chat/CInviteUserDrawManage.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ChatConstants.h"
#include "client/chat/WhisperViewSkinViews.h"
#include "client/mainwnd/CMainView.h"
#include "controls/CCtrlMessageBar.h"
#include "controls/FontChoiceDialog.h"
#include "controls/WhisperFontInfo.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/CLogFile.h"
#include "core/ClientSettings.h"
#include "skin/SkinColor.h"
#include "skin/SkinErrorBox.h"
#include "skin/SkinRectOps.h"

namespace {

const char* const kManagerNotOpenText = "스킨 파일을 읽을 수 없습니다(분석 오류[0x0003]).";
const char* const kParticipantTitle = "사용자 목록";
const char* const kOutputTitle = "메신저 대화창";
const char* const kUserColumn = "사용자";
const char* const kIdColumn = "ID";
const char* const kParticipantListText = "UserList";
const char* const kWhisperInfo = "WhisperInfo";
const char* const kVisibleParticipantsKey = "WHISPER_VISIBLE_INVITE_USER";
const char* const kChatAlertKey = "WHISPER_ALERT";

// The skin's pictures in the order they are read and drawn.
enum Picture {
    kOutputTopLeft,
    kOutputTopMiddle,
    kOutputTopRight,
    kOutputMiddleLeft,
    kOutputMiddleRight,
    kOutputBottomLeft,
    kOutputBottomMiddle,
    kOutputBottomRight,
    kOutputTitleIcon,
    kInviteTopLeft,
    kInviteTopMiddle,
    kInviteTopRight,
    kInviteMiddleLeft,
    kInviteMiddleRight,
    kInviteBottomLeft,
    kInviteBottomMiddle,
    kInviteBottomRight,
    kInviteTitleIcon,
    kToolbarLeft,
    kToolbarMiddle,
    kToolbarRight,
    kInputTopLeft,
    kInputTopMiddle,
    kInputTopRight,
    kInputMiddleLeft,
    kInputMiddleRight,
    kInputBottomLeft,
    kInputBottomMiddle,
    kInputBottomRight,
    kInputBackground,
    kPictureCount
};

constexpr std::array<const char*, kPictureCount> kPictureNames = {
    "wv_po_output_chat_edit_top_left",
    "wv_po_output_chat_edit_top_middle",
    "wv_po_output_chat_edit_top_right",
    "wv_po_output_chat_edit_middle_left",
    "wv_po_output_chat_edit_middle_right",
    "wv_po_output_chat_edit_bottom_left",
    "wv_po_output_chat_edit_bottom_middle",
    "wv_po_output_chat_edit_bottom_right",
    "wv_po_output_chat_edit_title_icon",
    "wv_po_invite_list_top_left",
    "wv_po_invite_list_top_middle",
    "wv_po_invite_list_top_right",
    "wv_po_invite_list_middle_left",
    "wv_po_invite_list_middle_right",
    "wv_po_invite_list_bottom_left",
    "wv_po_invite_list_bottom_middle",
    "wv_po_invite_list_bottom_right",
    "wv_po_invite_list_title_icon",
    "wv_po_toolbar_left",
    "wv_po_toolbar_middle",
    "wv_po_toolbar_right",
    "wv_po_input_chat_edit_top_left",
    "wv_po_input_chat_edit_top_middle",
    "wv_po_input_chat_edit_top_right",
    "wv_po_input_chat_edit_middle_left",
    "wv_po_input_chat_edit_middle_right",
    "wv_po_input_chat_edit_bottom_left",
    "wv_po_input_chat_edit_bottom_middle",
    "wv_po_input_chat_edit_bottom_right",
    "wv_po_input_chat_edit_background",
};

}  // namespace

// --- skin ---

bool CWhisperView::InitializeSkin(const QString& skinName, QString& errorText,
                                  const CSkinManager* manager, bool defer) {
    SetSkinInitialized(false);
    if (manager == nullptr || !manager->IsOpen()) {
        errorText = QString::fromUtf8(kManagerNotOpenText);
        return false;
    }
    if (!CJSkinView::InitializeSkin(skinName, errorText, manager, true))
        return false;
    if (!SetSkinControls(*manager, skinName, errorText))
        return false;
    if (!defer)
        SetSkinInitialized(true);
    return true;
}

bool CWhisperView::SetSkinControls(const CSkinManager& manager, const QString&,
                                   QString& errorText) {
    struct Control {
        CSkinControlBase& control;
        const char* name;
        unsigned style;
        int id;
    };
    const Control controls[] = {
        {m_staticOutputTitle, "wv_static_output_chat_edit_title", 0, 0},
        {m_staticParticipantTitle, "wv_static_invite_list_title", 0, 0},
        {m_staticChatInfo, "wv_static_chat_info_text", 0, 0},
        {m_btnSend, "wv_btn_send", 0, chat::kSendCommand},
        {m_btnFont, "wv_btn_font", 0, chat::kFontCommand},
        {m_btnFile, "wv_btn_file", 0, chat::kSendFileCommand},
        {m_btnPrint, "wv_btn_print", 0, chat::kPrintCommand},
        {m_btnSave, "wv_btn_chat_text_save", 0, chat::kSaveCommand},
        {m_btnInvite, "wv_btn_invite", 0, chat::kInviteCommand},
        {m_btnToggleParticipants, "wv_btn_visible_invite_list_arrow", 0,
         chat::kToggleParticipantsCommand},
        {m_btnEmoticon, "wv_btn_emoticon", 0, chat::kEmoticonCommand},
        {m_btnVideoChat, "wv_btn_video_chat", 0, chat::kVideoChatCommand},
        {m_btnVoiceChat, "wv_btn_voice_chat", 0, chat::kVoiceChatCommand},
        {m_btnRemoteControl, "wv_btn_remote_control", 0, chat::kRemoteControlCommand},
        {m_views->output, "wv_custom_output_chat_edit", SkinViews::kOutputStyle,
         chat::kOutputControlId},
        {m_views->participants, "wv_custom_invite_user_list_view", SkinViews::kParticipantListStyle,
         chat::kParticipantListControlId},
        {m_views->input, "wv_custom_input_chat_edit", SkinViews::kInputStyle,
         chat::kInputControlId},
    };
    for (const Control& control : controls) {
        if (!control.control.SetSkin(manager, QString::fromLatin1(control.name), control.style,
                                     control.id, this, this, errorText))
            return false;
    }
    if (m_pictures.empty()) {
        for (int index = 0; index < kPictureCount; ++index)
            m_pictures.push_back(std::make_unique<CSkinPictureObj>());
    }
    for (int index = 0; index < kPictureCount; ++index) {
        if (!SkinPicture(index).SetSkin(manager, QString::fromLatin1(kPictureNames[index]),
                                        errorText))
            return false;
    }
    return true;
}

void CWhisperView::SkinObjectDraw(QPainter& painter) {
    CJSkinView::SkinObjectDraw(painter);
    const SkinRect area = skinRectFromQRect(rect());
    for (const auto& picture : m_pictures)
        picture->Draw(painter, area);
}

void CWhisperView::SkinControlAdjustPosition() {
    if (!IsSkinInitialized())
        return;
    CJSkinView::SkinControlAdjustPosition();
    const SkinRect area = skinRectFromQRect(rect());
    CSkinControlBase* const inOrder[] = {
        &m_views->output,
        &m_staticOutputTitle,
        &m_staticParticipantTitle,
        &m_views->participants,
        &m_staticChatInfo,
        &m_btnSend,
        &m_btnFont,
        &m_btnFile,
        &m_btnPrint,
        &m_btnSave,
        &m_btnInvite,
        &m_btnToggleParticipants,
        &m_views->input,
        &m_btnEmoticon,
        &m_btnVideoChat,
        &m_btnVoiceChat,
        &m_btnRemoteControl,
    };
    for (CSkinControlBase* control : inOrder)
        control->OnParentResize(this, area);
}

// --- controls ---

// Buttons speak to the view as commands; a change of the input is the
// input's change notice.
void CWhisperView::ConnectControls() {
    const std::pair<QAbstractButton*, int> buttons[] = {
        {&m_btnSend, chat::kSendCommand},
        {&m_btnFont, chat::kFontCommand},
        {&m_btnFile, chat::kSendFileCommand},
        {&m_btnPrint, chat::kPrintCommand},
        {&m_btnSave, chat::kSaveCommand},
        {&m_btnInvite, chat::kInviteCommand},
        {&m_btnToggleParticipants, chat::kToggleParticipantsCommand},
        {&m_btnEmoticon, chat::kEmoticonCommand},
        {&m_btnVideoChat, chat::kVideoChatCommand},
        {&m_btnVoiceChat, chat::kVoiceChatCommand},
        {&m_btnRemoteControl, chat::kRemoteControlCommand},
    };
    for (const auto& [button, id] : buttons) {
        QObject::connect(button, &QAbstractButton::clicked, this, [this, id = id] {
            platform::sendMessage(handle(), platform::WM_COMMAND, static_cast<std::uintptr_t>(id),
                                  0);
        });
    }
    QObject::connect(&m_views->input, &QTextEdit::textChanged, this, [this] { OnInputChange(); });
    LimitCharacters(m_views->input, chat::kInputMaxCharacters);
}

void CWhisperView::OnSkinInitialUpdate() {
    CJSkinView::OnSkinInitialUpdate();
    if (!m_bInitialized)
        SetUpControlsOnce();
    // The participants' state pictures follow the main frame's, anew with
    // every skin.
    m_imageList =
        m_pMainView != nullptr ? m_pMainView->GetStatusImageList() : std::vector<QImage>();
    m_drawManage->SetImageList(m_imageList);
    if (!m_bInitialized) {
        CInviteUserListView& list = m_views->participants;
        list.SetOwnerView(this);
        list.setColumnCount(2);
        list.setHeaderLabels({QString::fromUtf8(kUserColumn), QString::fromLatin1(kIdColumn)});
        list.setColumnWidth(0, chat::kParticipantColumnWidth);
        list.setColumnWidth(1, 0);
        list.setSelectionBehavior(QAbstractItemView::SelectRows);
        list.setWindowTitle(QString::fromLatin1(kParticipantListText));
        m_views->input.LoadFontInfo();
        AddFirstParticipantRows();
        if (QTreeWidgetItem* first = list.topLevelItem(0))
            list.setCurrentItem(first);
        m_views->output.SetFrame(m_pFrame);
    }
    RememberToggleOffsets();
    if (!m_bInitialized) {
        SetUpEmoticonsOnce();
    } else if (m_staticParticipantTitle.isHidden()) {
        OnToggleParticipantArea();
    }
    m_messageBar->Detach();
    m_messageBar->Attach(&m_views->output);
    UpdatePresenceNotice(false);
    // The drawing shows the participants; the list only keeps them.
    m_views->participants.hide();
    if (!m_bInitialized) {
        const bool shown = ClientSettingsReader().GetBool(
            QString::fromLatin1(kWhisperInfo), QString::fromLatin1(kVisibleParticipantsKey), true);
        if (!shown)
            OnToggleParticipantArea();
        m_bInitialized = true;
    }
}

void CWhisperView::SetUpControlsOnce() {
    m_staticChatInfo.setText(QString());
    m_staticParticipantTitle.setText(QString::fromUtf8(kParticipantTitle));
    m_staticOutputTitle.setText(QString::fromUtf8(kOutputTitle));
    m_btnSend.setEnabled(false);
    CRichEditCtrlEx& input = m_views->input;
    input.SetInputFlag(1);
    input.SetOwnerView(this);
}

void CWhisperView::SetUpEmoticonsOnce() {
    m_emoticonManager->SetOwnerView(this);
    m_views->input.SetEmoticonManager(m_emoticonManager.get());
    m_emoticonManager->Load();
    m_views->input.RefreshEmoticonList();
    SetFocusToInput();
    const QString alert =
        CDBEmulator::Instance().GetConfigurationInfo(QString::fromLatin1(kChatAlertKey));
    if (!alert.isEmpty())
        WriteErrorNotice(alert, chat::kWithNoticePrefix, chat::kNoticeSeparator);
}

void CWhisperView::RememberToggleOffsets() {
    m_outputRightOffset = m_views->output.GetOffsetX2();
    m_outputTopMiddleRight = SkinPicture(kOutputTopMiddle).GetOffsetX2();
    m_outputBottomMiddleRight = SkinPicture(kOutputBottomMiddle).GetOffsetX2();
    m_outputTopRightLeft = SkinPicture(kOutputTopRight).GetOffsetX();
    m_outputMiddleRightLeft = SkinPicture(kOutputMiddleRight).GetOffsetX();
    m_outputBottomRightLeft = SkinPicture(kOutputBottomRight).GetOffsetX();
}

// --- participant area ---

void CWhisperView::OnToggleParticipantArea() {
    const bool show = m_btnToggleParticipants.IsSelected();
    m_btnToggleParticipants.SetSelected(!show);
    ClientSettingsWriter().WriteBool(QString::fromLatin1(kWhisperInfo),
                                     QString::fromLatin1(kVisibleParticipantsKey), show);
    m_staticParticipantTitle.setVisible(show);
    for (int index = kInviteTopLeft; index <= kInviteTitleIcon; ++index)
        SkinPicture(index).SetObjectVisible(show);
    if (show) {
        m_views->output.SetOffsetX2(m_outputRightOffset);
        SkinPicture(kOutputTopMiddle).SetOffsetX2(m_outputTopMiddleRight);
        SkinPicture(kOutputBottomMiddle).SetOffsetX2(m_outputBottomMiddleRight);
        SkinPicture(kOutputTopRight).SetOffsetX(m_outputTopRightLeft);
        SkinPicture(kOutputMiddleRight).SetOffsetX(m_outputMiddleRightLeft);
        SkinPicture(kOutputBottomRight).SetOffsetX(m_outputBottomRightLeft);
    } else {
        // The output spreads over the participant area's place.
        m_views->output.SetOffsetX2(std::labs(m_views->participants.GetOffsetX2()));
        SkinPicture(kOutputMiddleRight).SetOffsetX(SkinPicture(kInviteMiddleRight).GetOffsetX());
        SkinPicture(kOutputBottomMiddle)
            .SetOffsetX2(SkinPicture(kInviteBottomMiddle).GetOffsetX2());
        SkinPicture(kOutputBottomRight).SetOffsetX(SkinPicture(kInviteBottomRight).GetOffsetX());
        SkinPicture(kOutputTopRight).SetOffsetX(SkinPicture(kInviteTopRight).GetOffsetX());
        SkinPicture(kOutputTopMiddle).SetOffsetX2(SkinPicture(kInviteTopMiddle).GetOffsetX2());
    }
    m_views->participants.hide();
    update();
    SkinControlAdjustPosition();
}

bool CWhisperView::IsParticipantAreaShown() const {
    return !m_btnToggleParticipants.IsSelected();
}

// --- frame and input ---

void CWhisperView::OnFrameActivate(int state) {
    if ((state == 1 || state == 2) && !m_bFrameActive) {
        m_bFrameActive = true;
        SetFocusToInput();
    } else if (state == 0 && m_bFrameActive) {
        m_bFrameActive = false;
    }
}

void CWhisperView::EnableInput(int enable) {
    m_views->input.setEnabled(enable == 1);
}

void CWhisperView::SetFocusToInput() {
    m_views->input.setFocus();
}

void CWhisperView::ClearInput() {
    SendInputAndClear();
}

void CWhisperView::RefreshInputEmoticons() {
    m_views->input.RefreshEmoticonList();
}

// --- tool buttons ---

// A picker docked beside the frame is already open; otherwise a new one
// opens above the button. It closes itself when its skin fails.
void CWhisperView::OnEmoticonButton() {
    CWhisperFrameWnd* frame = GetFrame();
    if (frame != nullptr && frame->IsEmoticonWndAttached())
        return;
    auto* picker = new CEmoticonSelectionWnd(*m_emoticonManager, this);
    EmoticonPickerOwners owners;
    if (frame != nullptr) {
        owners.dockInFrame = [docking = QPointer<CWhisperFrameWnd>(frame)](QWidget* docked) {
            if (docking)
                docking->SetEmoticonWnd(docked);
        };
    }
    const QPointer<CWhisperView> self(this);
    owners.insertEmoticon = [self](const QString& key) {
        if (self)
            self->InsertEmoticon(key);
    };
    owners.emoticonButtonOnScreen = [self] {
        if (!self)
            return QRect();
        const QWidget& button = self->m_btnEmoticon;
        return QRect(button.mapToGlobal(QPoint(0, 0)), button.size());
    };
    picker->SetOwners(std::move(owners));
    QString errorText;
    if (!picker->InitializeSkin(SkinNameSetting(ClientSettingsReader()), errorText, nullptr,
                                false)) {
        ShowSkinErrorBox(this, errorText);
        return;
    }
    picker->PlaceAboveEmoticonButton();
    picker->show();
    picker->activateWindow();
}

void CWhisperView::SetFontChooser(FontChooser chooser) {
    m_fontChooser = std::move(chooser);
}

void CWhisperView::OnFontButton() {
    CRichEditCtrlEx& input = m_views->input;
    const QFont current = PointSizedFont(input.GetLogFont().ToQFont());
    const QColor colour = SkinColorToQColor(input.GetTextColor());
    const FontChooser& choose = m_fontChooser ? m_fontChooser : FontChooser(ChooseFontWithDialog);
    const std::optional<FontChoice> choice = choose(this, current, colour, kMaxInputFontPoints);
    if (!choice)
        return;
    const QFont& font = choice->font;
    const int tenths = TenthsOfPoint(font, kMaxInputFontPoints);
    const QColor& chosen = choice->color;
    input.SaveFontInfo(
        font.family(), tenths,
        SkinRgb(static_cast<quint8>(chosen.red()), static_cast<quint8>(chosen.green()),
                static_cast<quint8>(chosen.blue())),
        font.strikeOut() ? 1 : 0, font.underline() ? 1 : 0, font.weight() == kBoldFontWeight ? 1 : 0,
        font.italic() ? 1 : 0,
        WhisperFontInfo(CEnviromentInfo_::GetConfigFilePath()).Read().charSet);
}
