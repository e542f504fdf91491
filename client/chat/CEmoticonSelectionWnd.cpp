#include "client/chat/CEmoticonSelectionWnd.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "client/chat/CAddEmoticonDlg.h"
#include "client/chat/CEmoticonManager.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/MessageDispatcher.h"
#include "platform/Prompt.h"
#include "skin/SkinXPath.h"

namespace {

const char* const kTitle = "이모티콘 선택";
const char* const kSkinReadError =
    "스킨 파일을 읽을 수 없습니다(분석 오류[CEmoticonSelectionWnd]).";
const char* const kAddFailed =
    "새 이모티콘의 추가 작업이 실패하였습니다.\r\n선택하신 이미지를 확인하여 주세요!";
const char* const kDeleteText = "이모티콘 삭제(&D)";
const QColor kHoverOutline(165, 182, 222);
const QColor kNavigatorText(128, 128, 128);
const char* const kNavigatorFace = "굴림";

// One context menu at a time in the whole program.
bool g_contextMenuOpen = false;

QRect QRectFromSkin(const SkinRect& rect) {
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

}  // namespace

CEmoticonSelectionWnd::CEmoticonSelectionWnd(CEmoticonManager& manager, QWidget* parent)
    : CJSkinFrameWnd(QString()), m_manager(manager) {
    if (parent != nullptr)
        setParent(parent);
    // A popup beside its chat: no taskbar button, drawn by its skin with a
    // thin border.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowTitle(QString::fromUtf8(kTitle));
    setMouseTracking(true);
    setProperty(kAttachedProperty, false);
    // The shortcut shows a moment after the pointer settles on a cell, also
    // while another window is active.
    m_toolTipTimer.setSingleShot(true);
    m_toolTipTimer.setInterval(kToolTipDelayMs);
    connect(&m_toolTipTimer, &QTimer::timeout, this, [this] {
        if (!m_toolTipText.isEmpty())
            QToolTip::showText(QCursor::pos(), m_toolTipText, this);
    });
    for (CSkinBitmapButton* button : {&m_btnAdd, &m_btnFixed, &m_btnUnfixed}) {
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            platform::sendMessage(GetWindowHandle(), platform::WM_COMMAND,
                                  static_cast<std::uintptr_t>(button->GetControlId()), 0);
        });
    }
}

CEmoticonSelectionWnd::~CEmoticonSelectionWnd() {
    if (m_owners.dockInFrame)
        m_owners.dockInFrame(nullptr);
}

CSkinBitmapButton& CEmoticonSelectionWnd::Button(int command) {
    if (command == kFixCommand)
        return m_btnFixed;
    if (command == kUnfixCommand)
        return m_btnUnfixed;
    return m_btnAdd;
}

std::map<QString, QRect> CEmoticonSelectionWnd::GetCells() const {
    const QMutexLocker locker(&m_cellsLock);
    return m_cells;
}

// --- skin ---

bool CEmoticonSelectionWnd::ReadSkinFrameWndInfo(SkinDocumentPtr document, const QString& skinName,
                                                 QString& errorText) {
    if (!CJSkinFrameWnd::ReadSkinFrameWndInfo(document, skinName, errorText))
        return false;
    errorText = QString::fromUtf8(kSkinReadError);
    const std::pair<const char*, qint32*> numbers[] = {
        {"mainwnd_default_display_emoticon_width", &m_nCellWidth},
        {"mainwnd_default_display_emoticon_height", &m_nCellHeight},
        {"mainwnd_default_display_emoticon_offset_left", &m_nOffsetLeft},
        {"mainwnd_default_display_emoticon_offset_top", &m_nOffsetTop},
        {"mainwnd_default_emoticon_cell_spacing", &m_nCellSpacing},
        {"mainwnd_default_one_row_emoticon_count", &m_nCellsPerRow},
        {"mainwnd_default_emoticon_row_count", &m_nRowCount},
    };
    for (const auto& [name, value] : numbers) {
        if (!CSkinManager::GetSinglePropertyValue(
                document, SkinXPath::PropertyEx(QString::fromLatin1(name)), *value))
            return false;
    }
    SkinRect area;
    if (!CSkinManager::GetSinglePropertyValue(
            document, SkinXPath::PropertyEx(QStringLiteral("mainwnd_navigator_ctrl_area")), area))
        return false;
    m_navigatorArea = QRectFromSkin(area);
    errorText.clear();
    return true;
}

bool CEmoticonSelectionWnd::InitializeSkinInner(const QString& skinName, QString& errorText,
                                                const CSkinManager* manager, bool skipView) {
    return InitializeSkinWithControls(
        skinName, QString::fromLatin1(kSkinFileName), errorText, manager, skipView,
        [this](const CSkinManager& open, QString& error) {
            const std::pair<CSkinBitmapButton*, std::pair<const char*, int>> buttons[] = {
                {&m_btnAdd, {"ew_btn_add", kAddCommand}},
                {&m_btnFixed, {"ew_btn_fixed", kFixCommand}},
                {&m_btnUnfixed, {"ew_btn_unfixed", kUnfixCommand}},
            };
            for (const auto& [button, element] : buttons) {
                if (!button->SetSkin(open, QString::fromLatin1(element.first), 0, element.second,
                                     this, this, error))
                    return false;
            }
            return true;
        });
}

bool CEmoticonSelectionWnd::InitializeSkinView(const QString&, QString&, const CSkinManager*) {
    SetHasView(false);
    return true;
}

void CEmoticonSelectionWnd::OnSkinInitialUpdate() {
    CJSkinFrameWnd::OnSkinInitialUpdate();
    // The skin's caption text replaces the title; the picker keeps its own.
    setWindowTitle(QString::fromUtf8(kTitle));
    ShowAttachButtons();
    ResetNavigator();
}

void CEmoticonSelectionWnd::SkinControlAdjustPosition() {
    if (!IsSkinInitialized())
        return;
    CJSkinFrameWnd::SkinControlAdjustPosition();
    const SkinRect client = skinRectFromQRect(rect());
    for (CSkinBitmapButton* button : {&m_btnAdd, &m_btnFixed, &m_btnUnfixed})
        button->OnParentResize(this, client);
}

// --- pages and cells ---

void CEmoticonSelectionWnd::ResetNavigator() {
    m_pNavigator.reset();
    const int perPage = GetCellsPerPage();
    const int images = m_manager.GetImageCount();
    if (perPage > 0 && perPage < images) {
        const int pages = (images + perPage - 1) / perPage;
        if (pages < m_nCurrentPage)
            m_nCurrentPage = 1;
        m_pNavigator = std::make_unique<CNavigatorCtrl>(this);
        m_pNavigator->Create(m_navigatorArea, kNavigatorId, pages, m_nCurrentPage, 0, false,
                             Qt::white, Qt::white, kNavigatorText,
                             QString::fromUtf8(kNavigatorFace));
    } else {
        m_nCurrentPage = 1;
    }
    update();
}

void CEmoticonSelectionWnd::SkinObjectDraw(QPainter& painter) {
    CJSkinFrameWnd::SkinObjectDraw(painter);
    const QMutexLocker locker(&m_cellsLock);
    m_cells.clear();
    const int perPage = GetCellsPerPage();
    if (perPage <= 0 || m_nCellsPerRow <= 0)
        return;
    const int first = perPage * (m_nCurrentPage - 1);
    for (int n = first; n < first + perPage; ++n) {
        const std::optional<CEmoticonManager::ImageAt> image = m_manager.GetEmoticonAt(n);
        if (!image)
            break;
        const int k = n - first;
        const int x = m_nOffsetLeft + (k % m_nCellsPerRow) * (m_nCellWidth + m_nCellSpacing);
        const int y = m_nOffsetTop + (k / m_nCellsPerRow) * (m_nCellHeight + m_nCellSpacing);
        const QRect cell(x, y, m_nCellWidth, m_nCellHeight);
        painter.drawImage(cell, image->bitmap, image->bitmap.rect());
        m_cells[image->key] = cell;
        if (image->key == m_hoveredKey) {
            painter.setPen(QPen(kHoverOutline, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
    }
}

QString CEmoticonSelectionWnd::HitTest(const QPoint& client) const {
    const QMutexLocker locker(&m_cellsLock);
    for (const auto& [key, cell] : m_cells) {
        if (cell.contains(client))
            return key;
    }
    return {};
}

void CEmoticonSelectionWnd::RemoveEmoticon(const QString& key) {
    m_manager.DeleteEmoticon(key);
    ResetNavigator();
}

// --- mouse ---

void CEmoticonSelectionWnd::mouseMoveEvent(QMouseEvent* event) {
    CJSkinFrameWnd::mouseMoveEvent(event);
    OnHover(event->position().toPoint());
}

void CEmoticonSelectionWnd::OnHover(const QPoint& client) {
    const QString key = HitTest(client);
    if (key.isEmpty()) {
        if (!m_hoveredKey.isEmpty()) {
            m_toolTipText.clear();
            m_hoveredKey.clear();
            m_toolTipTimer.stop();
            QToolTip::hideText();
            update();
        }
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (key != m_hoveredKey) {
        m_hoveredKey = key;
        m_toolTipText = m_manager.GetShortcut(key);
        QToolTip::hideText();
        m_toolTipTimer.start();
        update();
    }
    setCursor(Qt::PointingHandCursor);
}

void CEmoticonSelectionWnd::OnCellPressed(const QPoint& client) {
    const QString key = HitTest(client);
    if (key.isEmpty())
        return;
    if (m_owners.insertEmoticon)
        m_owners.insertEmoticon(key);
    update();
    if (!m_bAttached && m_bCloseOnDeactivate)
        PostClose();
}

void CEmoticonSelectionWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnCellPressed(event->position().toPoint());
    CJSkinFrameWnd::mousePressEvent(event);
}

// Each click of a double click inserts, as the press does.
void CEmoticonSelectionWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnCellPressed(event->position().toPoint());
    CJSkinFrameWnd::mouseDoubleClickEvent(event);
}

void CEmoticonSelectionWnd::contextMenuEvent(QContextMenuEvent* event) {
    if (g_contextMenuOpen)
        return;
    const QString key = HitTest(event->pos());
    if (key.isEmpty())
        return;
    g_contextMenuOpen = true;
    m_bCloseOnDeactivate = false;
    const QPointer<CEmoticonSelectionWnd> self(this);
    // Not a child of the picker: the picker may go with its chat while the
    // menu runs, and a child would be deleted under this frame.
    QMenu menu;
    connect(this, &QObject::destroyed, &menu, &QMenu::close);
    QAction* remove = menu.addAction(QString::fromUtf8(kDeleteText));
    // A built-in emoticon cannot be deleted: its item is shown disabled.
    remove->setEnabled(m_manager.IsCustomEmoticon(key));
    bool chosen = false;
    connect(remove, &QAction::triggered, &menu, [&chosen] { chosen = true; });
    menu.exec(event->globalPos());
    g_contextMenuOpen = false;
    if (!self)
        return;
    if (chosen)
        RemoveEmoticon(key);
    m_bCloseOnDeactivate = true;
}

// --- commands ---

std::intptr_t CEmoticonSelectionWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                                   std::intptr_t lParam) {
    if (message == platform::WM_COMMAND) {
        const int command = static_cast<int>(wParam & 0xFFFF);
        if (command == kAddCommand) {
            OnAddEmoticon();
            return 1;
        }
        if (command == kFixCommand || command == kUnfixCommand) {
            OnToggleAttach();
            return 1;
        }
    }
    if (message == UM_NAVIGATOR_PAGE) {
        m_nCurrentPage = static_cast<int>(wParam);
        update();
        return 1;
    }
    return CJSkinFrameWnd::handleMessage(message, wParam, lParam);
}

void CEmoticonSelectionWnd::OnAddEmoticon() {
    m_bCloseOnDeactivate = false;
    const QPointer<CEmoticonSelectionWnd> self(this);
    CAddEmoticonDlg dialog(m_manager, nullptr);
    // The dialog checks shortcuts against the set of the chat that owns this
    // picker; when the chat goes, the picker and the set go, and so must the
    // dialog.
    connect(this, &QObject::destroyed, &dialog, &QDialog::reject);
    const int result = dialog.exec();
    if (!self)
        return;
    if (result == QDialog::Accepted) {
        const auto [shortcut, path] = dialog.GetInput();
        if (m_manager.AddCustomEmoticon(shortcut, path)) {
            ResetNavigator();
        } else {
            platform::PromptRequest request;
            request.caption = CQuarrowMessengerApp::Instance().GetAppName();
            request.text = QString::fromUtf8(kAddFailed);
            request.icon = platform::PromptIcon::Error;
            request.owner = this;
            platform::prompt().ask(request);
        }
    }
    m_bCloseOnDeactivate = true;
}

void CEmoticonSelectionWnd::OnToggleAttach() {
    m_bAttached = !m_bAttached;
    setProperty(kAttachedProperty, m_bAttached);
    if (m_owners.dockInFrame)
        m_owners.dockInFrame(m_bAttached ? this : nullptr);
    ShowAttachButtons();
    m_bCloseOnDeactivate = !m_bAttached;
    if (m_bAttached)
        return;
    if (m_owners.emoticonButtonOnScreen)
        PlaceAboveEmoticonButton();
    else
        PostClose();
}

void CEmoticonSelectionWnd::ShowAttachButtons() {
    m_btnFixed.setVisible(!m_bAttached);
    m_btnUnfixed.setVisible(m_bAttached);
}

void CEmoticonSelectionWnd::PlaceAboveEmoticonButton() {
    if (!m_owners.emoticonButtonOnScreen)
        return;
    const QRect button = m_owners.emoticonButtonOnScreen();
    move(button.left(), button.top() - frameGeometry().height());
}

void CEmoticonSelectionWnd::changeEvent(QEvent* event) {
    CJSkinFrameWnd::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() &&
        !m_bAttached && m_bCloseOnDeactivate)
        PostClose();
}

void CEmoticonSelectionWnd::PostClose() {
    platform::postMessage(GetWindowHandle(), platform::WM_CLOSE);
}
