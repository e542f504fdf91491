#include "client/messages/CNotifyEdListView.h"

#include <QAbstractButton>
#include <QMetaObject>
#include <QPainter>

#include "client/messages/AlertBoxes.h"
#include "client/messages/AlertTimes.h"
#include "client/messages/AlertWindows.h"
#include "client/messages/NotifyEdMessages.h"
#include "controls/CHeaderCtrlEx.h"
#include "platform/WindowMessages.h"
#include "core/CUtil.h"
#include "skin/SkinRectOps.h"

namespace {

const char* const kManagerNotOpenText = "스킨 파일을 읽을 수 없습니다(분석 오류[0x0003]).";
const char* const kInfoText = "최근에 수신된 알림 메세지 리스트입니다.";

struct PictureName {
    int slot;
    const char* name;
};
constexpr PictureName kPictureNames[] = {
    {6, "edv_po_bullet"},      {0, "edv_po_top_left"},      {1, "edv_po_top_right"},
    {2, "edv_po_top_middle"},  {3, "edv_po_bottom_left"},   {4, "edv_po_bottom_right"},
    {5, "edv_po_bottom_middle"},
};

struct ColumnFormat {
    const char* caption;
    Qt::Alignment alignment;
    int width;
};
constexpr ColumnFormat kColumns[] = {
    {"구분", Qt::AlignLeft, 50},      {"내용", Qt::AlignLeft, 200},
    {"보낸사람", Qt::AlignHCenter, 80}, {"보낸시간", Qt::AlignHCenter, 130},
    {"", Qt::AlignLeft, 0},           {"", Qt::AlignLeft, 0},
};

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

CNotifyEdListView::CNotifyEdListView(const NotifyEdItemList& alerts, QWidget* parent)
    : CJSkinView(parent), m_waiting(alerts) {
    ConnectControls();
}

CNotifyEdListView::~CNotifyEdListView() = default;

bool CNotifyEdListView::Create(QWidget* frame) {
    if (frame == nullptr)
        return false;
    setParent(frame);
    m_registration = platform::MessageDispatcher::instance().registerTarget(*this);
    return static_cast<bool>(m_registration.handle());
}

// --- skin ---

bool CNotifyEdListView::InitializeSkin(const QString& skinName, QString& errorText,
                                       const CSkinManager* manager, bool defer) {
    m_bSkinReady = false;
    if (manager == nullptr || !manager->IsOpen()) {
        errorText = Text(kManagerNotOpenText);
        return false;
    }
    if (!CJSkinView::InitializeSkin(skinName, errorText, manager, true))
        return false;
    for (const PictureName& picture : kPictureNames) {
        if (!m_pictures[static_cast<std::size_t>(picture.slot)].SetSkin(
                *manager, QString::fromLatin1(picture.name), errorText))
            return false;
    }
    if (!m_btnClose.SetSkin(*manager, QStringLiteral("edv_btn_close"), 0, kCommandClose, this,
                            this, errorText) ||
        !m_btnOpen.SetSkin(*manager, QStringLiteral("edv_btn_open"), 0, kCommandOpen, this, this,
                           errorText) ||
        !m_list.SetSkin(*manager, QStringLiteral("edv_custom_list"), 0, kListId, this, this,
                        errorText) ||
        !m_infoText.SetSkin(*manager, QStringLiteral("edv_to_info_text"), errorText))
        return false;
    if (!defer)
        m_bSkinReady = true;
    SetSkinInitialized(m_bSkinReady);
    return true;
}

void CNotifyEdListView::SkinObjectDraw(QPainter& painter) {
    CJSkinView::SkinObjectDraw(painter);
    const SkinRect area = skinRectFromQRect(rect());
    for (CSkinPictureObj& picture : m_pictures)
        picture.Draw(painter, area);
    m_infoText.Draw(painter, area);
}

void CNotifyEdListView::SkinControlAdjustPosition() {
    if (!m_bSkinReady)
        return;
    CJSkinView::SkinControlAdjustPosition();
    const SkinRect area = skinRectFromQRect(rect());
    for (CSkinControlBase* control : {static_cast<CSkinControlBase*>(&m_btnOpen),
                                      static_cast<CSkinControlBase*>(&m_btnClose),
                                      static_cast<CSkinControlBase*>(&m_list)})
        control->OnParentResize(this, area);
}

void CNotifyEdListView::OnSkinInitialUpdate() {
    CJSkinView::OnSkinInitialUpdate();
    m_infoText.SetText(Text(kInfoText));
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    SetUpListOnce();
    AddItems(m_waiting);
    m_waiting.clear();
}

void CNotifyEdListView::SetUpListOnce() {
    m_list.setHeader(new CHeaderCtrlEx(&m_list));
    m_list.setSelectionMode(QAbstractItemView::SingleSelection);
    m_list.setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list.setRootIsDecorated(false);
    m_list.setUniformRowHeights(true);
    m_list.setFocusPolicy(Qt::StrongFocus);
    for (int column = 0; column < kColumnCount; ++column) {
        const ColumnFormat& format = kColumns[column];
        m_list.InsertColumn(column, Text(format.caption), format.width);
        m_list.Rows().SetColumnAlignment(column, format.alignment | Qt::AlignVCenter);
    }
}

// --- rows ---

QString CNotifyEdListView::ShortenedContent(const QString& content) {
    QString shown = CUtil::LeftChars(content, kContentChars);
    if (shown.size() < content.size())
        shown += QStringLiteral("...");
    for (const char* lineBreak : {"<BR>", "\r\n", "\r", "\n"})
        shown.replace(QLatin1String(lineBreak), QStringLiteral(" "));
    return shown;
}

void CNotifyEdListView::AddItem(const QString& category, const QString& content,
                                const QString& senderName, const QString& timeText,
                                const QString& filePath, const QString& link) {
    m_list.InsertItem(0, category);
    const QString texts[] = {ShortenedContent(content), senderName, timeText, filePath, link};
    for (int column = kContent; column < kColumnCount; ++column)
        m_list.SetItemText(0, column, texts[column - kContent]);
    m_list.AddRowColor(kUnreadColor, 0);
}

void CNotifyEdListView::AddItems(const NotifyEdItemList& alerts) {
    for (const _tagNotifyEdItem& alert : alerts)
        AddItem(alert.m_strCategory, alert.m_strContent, alert.m_strSenderName,
                AlertSendTimeShortText(alert.m_strSendTime), alert.m_strFilePath,
                alert.m_strLink);
}

// --- commands ---

void CNotifyEdListView::ConnectControls() {
    const std::pair<CSkinBitmapButton*, int> buttons[] = {
        {&m_btnClose, kCommandClose},
        {&m_btnOpen, kCommandOpen},
    };
    for (const auto& [button, command] : buttons) {
        QObject::connect(button, &QAbstractButton::clicked, this, [this, command = command] {
            platform::sendMessage(handle(), platform::WM_COMMAND,
                                  static_cast<std::uintptr_t>(command), 0);
        });
    }
    QObject::connect(&m_list, &QAbstractItemView::doubleClicked, this, [this] { OnOpen(); });
}

std::intptr_t CNotifyEdListView::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                               std::intptr_t) {
    if (message != platform::WM_COMMAND)
        return 0;
    switch (static_cast<int>(wParam & 0xFFFF)) {
        case kCommandClose:
            CloseFrame();
            return 1;
        case kCommandOpen:
            OnOpen();
            return 1;
        default:
            return 0;
    }
}

void CNotifyEdListView::OnOpen() {
    const QModelIndexList selected = m_list.selectionModel() != nullptr
                                         ? m_list.selectionModel()->selectedRows()
                                         : QModelIndexList();
    if (selected.size() != 1)
        return;
    const int row = selected.first().row();
    const QString path = m_list.GetItemText(row, kFilePath);
    if (path.isEmpty())
        return;
    AlertWindowFailure failure;
    if (OpenNotifyEdWindow(kNotifyEdKindStaying, path, failure) == nullptr)
        ShowAlertError(this, failure.Text());
    m_list.RemoveRowColor(row);
}

void CNotifyEdListView::CloseFrame() {
    QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
}
