#include "client/messages/CNotifyEdListView.h"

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

const char* const kInfoText = "최근에 수신된 알림 메세지 리스트입니다.";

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
    : CCommandSkinView(parent), m_waiting(alerts) {
    ConnectCommandButtons({{&m_btnClose, kCommandClose}, {&m_btnOpen, kCommandOpen}});
    QObject::connect(&m_list, &QAbstractItemView::doubleClicked, this, [this] { OnOpen(); });
}

CNotifyEdListView::~CNotifyEdListView() {
    Unregister();
}

// --- skin ---

bool CNotifyEdListView::InitializeSkin(const QString& skinName, QString& errorText,
                                       const CSkinManager* manager, bool defer) {
    if (!ReadSkinElements(skinName, errorText, manager, true,
                          {
                              {m_btnClose, "edv_btn_close", kCommandClose},
                              {m_btnOpen, "edv_btn_open", kCommandOpen},
                              {m_list, "edv_custom_list", kListId},
                          },
                          {
                              {m_pictures[kBullet], "edv_po_bullet"},
                              {m_pictures[kTopLeft], "edv_po_top_left"},
                              {m_pictures[kTopRight], "edv_po_top_right"},
                              {m_pictures[kTopMiddle], "edv_po_top_middle"},
                              {m_pictures[kBottomLeft], "edv_po_bottom_left"},
                              {m_pictures[kBottomRight], "edv_po_bottom_right"},
                              {m_pictures[kBottomMiddle], "edv_po_bottom_middle"},
                          }) ||
        !m_infoText.SetSkin(*manager, QStringLiteral("edv_to_info_text"), errorText))
        return false;
    SetSkinReady(!defer);
    return true;
}

void CNotifyEdListView::SkinObjectDraw(QPainter& painter) {
    CJSkinView::SkinObjectDraw(painter);
    DrawPictures(painter, m_pictures);
    m_infoText.Draw(painter, skinRectFromQRect(rect()));
}

void CNotifyEdListView::SkinControlAdjustPosition() {
    AdjustControls({&m_btnOpen, &m_btnClose, &m_list});
}

void CNotifyEdListView::OnSkinInitialUpdate() {
    CJSkinView::OnSkinInitialUpdate();
    m_infoText.SetText(Text(kInfoText));
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    InitList();
    AddItems(m_waiting);
    m_waiting.clear();
}

void CNotifyEdListView::InitList() {
    m_list.setHeader(new CHeaderCtrlEx(&m_list));
    m_list.setSelectionMode(QAbstractItemView::SingleSelection);
    m_list.setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list.setRootIsDecorated(false);
    m_list.setUniformRowHeights(true);
    m_list.SetRowHeight(kRowHeight);
    m_list.SetCutOffCellTips(true);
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
