#include "skin/CJSkinFrameWnd.h"

#include <algorithm>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWindow>

#include "core/CLayeredWindowHelperST.h"
#include "core/LeadingDecimal.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/WindowMessages.h"
#include "skin/CBufferDC.h"
#include "skin/CJSkinView.h"
#include "skin/CSkinFrameEllipticRegion.h"
#include "skin/CSkinFrameRectRegion.h"
#include "skin/CSkinFrameRoundRectRegion.h"
#include "skin/SkinXPath.h"

namespace {

const char* const kManagerNotOpenText = "스킨 파일을 읽을 수 없습니다(분석 오류[0x0001]).";
const char* const kFrameReadFailedText = "스킨 파일을 읽을 수 없습니다(분석 오류[CJSkinFrameWnd]).";

QString frameKey(const char* key) {
    return QStringLiteral("mainwnd_") + QLatin1String(key);
}

template <typename Value>
bool readFrameValue(const SkinDocumentPtr& document, const char* key, Value& value) {
    return CSkinManager::GetSinglePropertyValue(document, SkinXPath::Property(frameKey(key)),
                                                value);
}

bool loadPicture(CPictureObj& picture, const QString& imageFolder, const QString& file) {
    return picture.LoadFromFile(imageFolder + file);
}

// Reads the fields of one region piece from its "property" children. False
// for a property without a name or without the attribute it needs.
bool readRegionPiece(const pugi::xml_node& element, CSkinFrameRegionBase& piece, int adjustment) {
    auto* round = piece.kind() == CSkinFrameRegionBase::kRoundRect
                      ? static_cast<CSkinFrameRoundRectRegion*>(&piece)
                      : nullptr;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const pugi::xml_attribute nameAttribute = child.attribute("name");
        if (!nameAttribute)
            return false;
        if (std::string_view(child.name()) != "property")
            continue;
        const std::string_view name = nameAttribute.value();
        auto number = [&child](const char* attribute, std::int32_t& field) {
            const pugi::xml_attribute value = child.attribute(attribute);
            if (!value)
                return false;
            field = leadingDecimal(QString::fromUtf8(value.value()));
            return true;
        };
        bool ok = true;
        if (name == "offset_x" || name == "offset_y") {
            std::int32_t& field = name == "offset_x" ? piece.offsetX : piece.offsetY;
            ok = number("value", field);
            field = std::max(field + adjustment, 0);
        } else if (name == "offset_x2" || name == "offset_y2") {
            std::int32_t& field = name == "offset_x2" ? piece.offsetX2 : piece.offsetY2;
            ok = number("value", field);
            field += adjustment;
        } else if (name == "size") {
            ok = number("width", piece.width) && number("height", piece.height);
        } else if (round != nullptr && name == "width_ellipse") {
            ok = number("value", round->widthEllipse);
        } else if (round != nullptr && name == "height_ellipse") {
            ok = number("value", round->heightEllipse);
        }
        if (!ok)
            return false;
    }
    return true;
}

std::unique_ptr<CSkinFrameRegionBase> newRegionPiece(std::string_view tag) {
    if (tag == "rect")
        return std::make_unique<CSkinFrameRectRegion>();
    if (tag == "round_rect")
        return std::make_unique<CSkinFrameRoundRectRegion>();
    if (tag == "elliptic")
        return std::make_unique<CSkinFrameEllipticRegion>();
    return nullptr;
}

}  // namespace

CJSkinFrameWnd::CJSkinFrameWnd(const QString& className, platform::ProgramBus* bus)
    : m_adapter(*this, *this, className, bus) {
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    ConnectCaptionButton(m_btnMinimize, skin::kCommandMinimize);
    ConnectCaptionButton(m_btnMaximize, skin::kCommandMaximize);
    ConnectCaptionButton(m_btnRestore, skin::kCommandRestore);
    ConnectCaptionButton(m_btnClose, skin::kCommandClose);
}

CJSkinFrameWnd::~CJSkinFrameWnd() {
    if (!m_view.isNull())
        m_view->removeEventFilter(this);
}

void* CJSkinFrameWnd::operator new(std::size_t size) {
    return ::operator new(size);
}

void CJSkinFrameWnd::operator delete(void* storage) {
    ::operator delete(storage);
}

void CJSkinFrameWnd::operator delete(CJSkinFrameWnd* frame, std::destroying_delete_t) {
    frame->m_adapter.release();
    // The storage begins where the most derived object does.
    void* storage = dynamic_cast<void*>(frame);
    frame->~CJSkinFrameWnd();
    ::operator delete(storage);
}

// A click reaches the frame as the command of the button's id, through the
// frame's own message target, as every other command does.
void CJSkinFrameWnd::ConnectCaptionButton(CSkinBitmapButton& button, int command) {
    connect(&button, &QAbstractButton::clicked, this, [this, command] {
        platform::sendMessage(GetWindowHandle(), platform::WM_COMMAND,
                              static_cast<std::uintptr_t>(command), 0);
    });
}

bool CJSkinFrameWnd::Create() {
    return CreateView();
}

void CJSkinFrameWnd::SetSkinView(CJSkinView* view) {
    if (!m_view.isNull())
        m_view->removeEventFilter(this);
    m_view = view;
    if (view != nullptr)
        view->installEventFilter(this);
}

std::intptr_t CJSkinFrameWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                            std::intptr_t) {
    if (message == platform::WM_CLOSE) {
        close();
        return 0;
    }
    if (message != platform::WM_COMMAND)
        return 0;
    switch (static_cast<int>(wParam & 0xFFFF)) {
        case skin::kCommandMinimize:
            showMinimized();
            return 1;
        case skin::kCommandMaximize:
            showMaximized();
            return 1;
        case skin::kCommandRestore:
            showNormal();
            return 1;
        case skin::kCommandClose:
            if (IsDestroyWnd())
                platform::postMessage(GetWindowHandle(), platform::WM_CLOSE);
            return 1;
        default:
            return 0;
    }
}

void CJSkinFrameWnd::SetCaptionText(const QString& text) {
    m_settings.captionText = text;
    update();
}

QPoint CJSkinFrameWnd::GetMinTrackSize() const {
    return QPoint(m_settings.minWidth, m_settings.minHeight);
}

bool CJSkinFrameWnd::CreateView() {
    return true;
}

void CJSkinFrameWnd::DestroyView() {}

bool CJSkinFrameWnd::IsDestroyWnd() {
    return true;
}

bool CJSkinFrameWnd::OnSystemContextMenu(QWidget*, QPoint) {
    return true;
}

bool CJSkinFrameWnd::InitializeSkin(const QString& skinName, QString& errorText,
                                    const CSkinManager* manager, bool skipView) {
    const bool wasInitialized = m_bInitialized;
    const bool result = InitializeSkinInner(skinName, errorText, manager, skipView);
    if (!result && !wasInitialized)
        platform::postMessage(GetWindowHandle(), platform::WM_CLOSE);
    return result;
}

bool CJSkinFrameWnd::InitializeSkinInner(const QString& skinName, QString& errorText,
                                         const CSkinManager* manager, bool skipView) {
    m_bInitialized = false;
    if (manager == nullptr || !manager->IsOpen()) {
        errorText = QString::fromUtf8(kManagerNotOpenText);
        return false;
    }
    if (!ReadSkinFrameWndInfo(manager->GetDocument(), skinName, errorText))
        return false;
    const struct {
        CSkinBitmapButton& button;
        const char* name;
        int id;
    } buttons[] = {
        {m_btnMinimize, "sysbtn_min", skin::kCommandMinimize},
        {m_btnMaximize, "sysbtn_max", skin::kCommandMaximize},
        {m_btnRestore, "sysbtn_restore", skin::kCommandRestore},
        {m_btnClose, "sysbtn_close", skin::kCommandClose},
    };
    for (const auto& entry : buttons) {
        if (!entry.button.SetSkin(*manager, QString::fromLatin1(entry.name), 0, entry.id, this,
                                  this, errorText))
            return false;
    }
    return CompleteSkinInitialization(skinName, errorText, manager, skipView);
}

bool CJSkinFrameWnd::CompleteSkinInitialization(const QString& skinName, QString& errorText,
                                                const CSkinManager* manager, bool skipView) {
    if (skipView)
        return true;
    if (!InitializeSkinView(skinName, errorText, manager))
        return false;
    m_bInitialized = true;
    OnSkinSize(width(), height());
    OnSkinInitialUpdate();
    return true;
}

bool CJSkinFrameWnd::InitializeSkinWithControls(
    const QString& skinName, const QString& fileName, QString& errorText,
    const CSkinManager* manager, bool skipView,
    const std::function<bool(const CSkinManager& manager, QString& errorText)>& setControls) {
    SetSkinInitialized(false);
    CSkinManager ownManager;
    if (manager == nullptr) {
        if (!ownManager.Open(skinName, fileName, errorText))
            return false;
        manager = &ownManager;
    }
    if (!CJSkinFrameWnd::InitializeSkinInner(skinName, errorText, manager, true))
        return false;
    if (!setControls(*manager, errorText))
        return false;
    return CompleteSkinInitialization(skinName, errorText, manager, skipView);
}

bool CJSkinFrameWnd::InitializeSkinView(const QString& skinName, QString& errorText,
                                        const CSkinManager* manager) {
    CJSkinView* view = GetSkinView();
    if (!m_bHasView || view == nullptr)
        return true;
    return view->InitializeSkin(skinName, errorText, manager, false);
}

void CJSkinFrameWnd::OnSkinInitialUpdate() {
    if (CJSkinView* view = GetSkinView(); m_bHasView && view != nullptr)
        view->OnSkinInitialUpdate();
}

void CJSkinFrameWnd::SkinObjectDraw(QPainter&) {}

void CJSkinFrameWnd::SkinControlAdjustPosition() {
    if (!m_bInitialized)
        return;
    const SkinRect client = skinRectFromQRect(rect());
    for (CSkinBitmapButton* button : {&m_btnMinimize, &m_btnMaximize, &m_btnRestore, &m_btnClose})
        button->OnParentResize(this, client);
}

bool CJSkinFrameWnd::ReadSkinFrameWndInfo(SkinDocumentPtr document, const QString& skinName,
                                          QString& errorText) {
    errorText = QString::fromUtf8(kFrameReadFailedText);
    if (!document)
        return false;
    CleanUpSkinFrameRegion();
    const QString imageFolder =
        platform::Folders::programFolder() + QStringLiteral("Skins/") + skinName + u'/';

    SkinFrameSettings next = m_settings;
    qint32 transparent = 100;
    const bool settingsRead =
        readFrameValue(document, "icon", next.iconFile) &&
        readFrameValue(document, "background_color", next.backgroundColor) &&
        readFrameValue(document, "min_width", next.minWidth) &&
        readFrameValue(document, "min_height", next.minHeight) &&
        readFrameValue(document, "default_width", next.defaultWidth) &&
        readFrameValue(document, "default_height", next.defaultHeight) &&
        readFrameValue(document, "is_minimized", next.minimizingAllowed) &&
        readFrameValue(document, "is_maximized", next.maximizingAllowed) &&
        readFrameValue(document, "is_resizing", next.resizingAllowed) &&
        readFrameValue(document, "resize_hit_limit", next.resizeHitLimit) &&
        readFrameValue(document, "transparent", transparent) &&
        readFrameValue(document, "ct_icon_area", next.captionIconArea) &&
        readFrameValue(document, "use_ct_icon", next.useCaptionIcon) &&
        readFrameValue(document, "ct_icon_file", next.captionIconFile) &&
        readFrameValue(document, "ct_text_color", next.captionTextColor) &&
        readFrameValue(document, "use_ct_text", next.useCaptionText) &&
        readFrameValue(document, "ct_text", next.captionText) &&
        readFrameValue(document, "ct_text_lt_offset", next.captionTextLeftTop) &&
        readFrameValue(document, "ct_text_height", next.captionTextHeight) &&
        readFrameValue(document, "ct_lt_offset", next.captionBarLeftTop) &&
        readFrameValue(document, "ct_r_offset", next.captionBarRightOffset) &&
        readFrameValue(document, "ct_height", next.captionBarHeight);
    if (!settingsRead)
        return false;
    if (!readFrameValue(document, "ct_text_r_offset", next.captionTextRightOffset))
        next.captionTextRightOffset = 0;
    if (!readFrameValue(document, "hidden_frame", next.hiddenFrame))
        return false;
    m_settings = next;
    if (!ReadSkinFrameWndInfoRegion(document, skinName, errorText))
        return false;
    errorText = QString::fromUtf8(kFrameReadFailedText);

    QString files[8];
    const char* const fileKeys[8] = {"tb_file", "tl_file", "tr_file", "ml_file",
                                     "mr_file", "bb_file", "bl_file", "br_file"};
    for (int i = 0; i < 8; ++i) {
        if (!readFrameValue(document, fileKeys[i], files[i]))
            return false;
    }
    QString fontName;
    if (!readFrameValue(document, "default_font", fontName))
        return false;
    SkinLogFont font;
    if (!CSkinManager::GetSinglePropertyValue(document, SkinXPath::Element("font", fontName), font))
        return false;

    BorderPicture* const pictures[8] = {&m_top,   &m_topLeft, &m_topRight,   &m_left,
                                        &m_right, &m_bottom,  &m_bottomLeft, &m_bottomRight};
    for (int i = 0; i < 8; ++i) {
        pictures[i]->loaded = loadPicture(pictures[i]->picture, imageFolder, files[i]);
        pictures[i]->size = pictures[i]->picture.GetSizeInPixels(*this);
    }
    ApplyFrameSettings(imageFolder, font, transparent);
    errorText.clear();
    m_bSkinRead = true;
    return true;
}

void CJSkinFrameWnd::ApplyFrameSettings(const QString& imageFolder, const SkinLogFont& font,
                                        qint32 transparent) {
    m_defaultFont = font.ToQFont();
    if (transparent < 100)
        SetTransparentPercentage(transparent);
    if (m_settings.hiddenFrame && !windowFlags().testFlag(Qt::FramelessWindowHint)) {
        // Changing the flags of a shown window hides it.
        const bool shown = isVisible();
        setWindowFlag(Qt::FramelessWindowHint, true);
        if (shown)
            show();
    }
    if (m_settings.useCaptionIcon && !m_settings.captionIconFile.isEmpty()) {
        m_settings.useCaptionIcon =
            loadPicture(m_captionIcon, imageFolder, m_settings.captionIconFile);
    }
    setWindowTitle(m_settings.captionText);
    const QPoint minimum = GetMinTrackSize();
    setMinimumSize(std::max(minimum.x(), 0), std::max(minimum.y(), 0));
    if (m_settings.defaultWidth != 0 && m_settings.defaultHeight != 0)
        resize(m_settings.defaultWidth, m_settings.defaultHeight);
    if (!m_settings.iconFile.isEmpty()) {
        const QPixmap icon(imageFolder + m_settings.iconFile);
        if (!icon.isNull())
            setWindowIcon(QIcon(icon.scaled(32, 32)));
    }
}

bool CJSkinFrameWnd::ReadSkinFrameWndInfoRegion(SkinDocumentPtr document, const QString&,
                                                QString& errorText) {
    errorText = QString::fromUtf8(kFrameReadFailedText);
    CleanUpSkinFrameRegion();
    if (!document)
        return false;
    SkinLookup lookup = SkinLookup::NotFound;
    const pugi::xml_node region = SkinXPath::Element("region", QStringLiteral("mainwnd_region"))
                                      .SelectElement(*document, lookup);
    if (lookup != SkinLookup::Found)
        return false;
    // A frame that still has its sizing border reads the offsets one pixel
    // further in.
    const int adjustment = windowFlags().testFlag(Qt::FramelessWindowHint) ? 0 : 1;
    for (pugi::xml_node child = region.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        std::unique_ptr<CSkinFrameRegionBase> piece = newRegionPiece(child.name());
        if (!piece)
            continue;
        if (!readRegionPiece(child, *piece, adjustment)) {
            CleanUpSkinFrameRegion();
            return false;
        }
        m_regionPieces.push_back(std::move(piece));
    }
    errorText.clear();
    return true;
}

SkinRect CJSkinFrameWnd::CalculateRegionArea(const CSkinFrameRegionBase& piece,
                                             QSize window) const {
    return skin::regionPieceArea(piece, window);
}

std::optional<QRegion> CJSkinFrameWnd::GetSkinFrameRegion() const {
    return skin::frameRegion(m_regionPieces, size());
}

bool CJSkinFrameWnd::IsCaptionBarArea(const QPoint& client) const {
    if (!m_settings.hiddenFrame)
        return false;
    return skin::isInCaptionBar(client, width(),
                                {m_settings.captionBarLeftTop, m_settings.captionBarRightOffset,
                                 m_settings.captionBarHeight});
}

bool CJSkinFrameWnd::IsSystemIconArea(QPoint screen) const {
    if (!m_settings.useCaptionIcon)
        return false;
    const QPoint client = mapFromGlobal(screen);
    const SkinRect& area = m_settings.captionIconArea;
    return area.left <= client.x() && client.x() <= area.right && area.top <= client.y() &&
           client.y() <= area.bottom;
}

void CJSkinFrameWnd::SetTransparentPercentage(long percentage) {
    const int clamped = static_cast<int>(std::clamp(percentage, 0L, 100L));
    if (clamped == m_nTransparentPercentage)
        return;
    m_nTransparentPercentage = clamped;
    CLayeredWindowHelperST helper;
    helper.SetTransparentPercentage(this, static_cast<unsigned char>(clamped));
}

skin::FrameHit CJSkinFrameWnd::GetHitTest(const QPoint& client) const {
    return skin::frameHitTest(client, size(), m_settings.resizeHitLimit, isMaximized());
}

void CJSkinFrameWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    OnSkinSize(width(), height());
}

void CJSkinFrameWnd::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        OnSkinSize(width(), height());
}

void CJSkinFrameWnd::OnSkinSize(int cx, int cy) {
    if (!m_bSkinRead)
        return;
    if (m_settings.hiddenFrame) {
        if (const std::optional<QRegion> region = GetSkinFrameRegion())
            setMask(*region);
        else
            clearMask();
    }
    if (m_settings.maximizingAllowed)
        ShowMaximizeOrRestoreButton();
    SkinControlAdjustPosition();
    if (CJSkinView* view = GetSkinView(); m_bHasView && view != nullptr)
        view->OnParentResize(this, cx, cy);
}

void CJSkinFrameWnd::ShowMaximizeOrRestoreButton() {
    const bool maximized = isMaximized();
    m_btnRestore.setVisible(maximized);
    m_btnMaximize.setVisible(!maximized);
}

void CJSkinFrameWnd::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    DestroyView();
    CleanUpSkinFrameRegion();
}

void CJSkinFrameWnd::paintEvent(QPaintEvent*) {
    CBufferDC buffer(this);
    QPainter& painter = *buffer.painter();
    painter.fillRect(rect(), SkinColorToQColor(m_settings.backgroundColor));
    DrawBorders(painter);
    DrawCaption(painter);
    SkinObjectDraw(painter);
}

void CJSkinFrameWnd::DrawBorders(QPainter& painter) const {
    const int w = width();
    const int h = height();
    auto draw = [&painter](const BorderPicture& border, int x, int y, int cx, int cy) {
        if (border.loaded)
            border.picture.Draw(painter, x, y, cx, cy);
    };
    const int topHeight = m_top.size.height();
    const int topLeftHeight = m_topLeft.size.height();
    const int topRightHeight = m_topRight.size.height();
    const int topLeftWidth = m_topLeft.size.width();
    const int topRightWidth = m_topRight.size.width();
    const int leftWidth = m_left.size.width();
    const int rightWidth = m_right.size.width();
    const int bottomHeight = m_bottom.size.height();
    const int bottomLeftWidth = m_bottomLeft.size.width();
    const int bottomRightWidth = m_bottomRight.size.width();

    draw(m_topLeft, 0, 0, topLeftWidth, topLeftHeight);
    draw(m_topRight, w - topRightWidth, 0, topRightWidth, topRightHeight);
    draw(m_top, topLeftWidth, 0, w - topLeftWidth - topRightWidth, topHeight);
    draw(m_left, 0, topLeftHeight, leftWidth, h - topLeftHeight - bottomHeight);
    draw(m_right, w - rightWidth, topRightHeight, rightWidth, h - topRightHeight - bottomHeight);
    draw(m_bottomLeft, 0, h - bottomHeight, bottomLeftWidth, m_bottomLeft.size.height());
    draw(m_bottomRight, w - bottomRightWidth, h - bottomHeight, bottomRightWidth,
         m_bottomRight.size.height());
    draw(m_bottom, bottomLeftWidth, h - bottomHeight, w - bottomLeftWidth - bottomRightWidth,
         bottomHeight);
}

void CJSkinFrameWnd::DrawCaption(QPainter& painter) const {
    painter.save();
    painter.setPen(SkinColorToQColor(m_settings.captionTextColor));
    painter.setFont(m_defaultFont);
    if (m_settings.useCaptionIcon) {
        const SkinRect& area = m_settings.captionIconArea;
        m_captionIcon.Draw(painter, area.left, area.top, skinRectWidth(area), skinRectHeight(area));
    }
    if (m_settings.useCaptionText) {
        const int left = m_settings.useCaptionIcon ? m_settings.captionTextLeftTop.x()
                                                   : m_settings.captionIconArea.left;
        const int top = m_settings.captionTextLeftTop.y();
        const SkinRect place{left, top, width() - m_settings.captionTextRightOffset,
                             top + m_settings.captionTextHeight};
        painter.drawText(toQRect(place), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         m_settings.captionText);
    }
    painter.restore();
}

bool CJSkinFrameWnd::StartResize(const QPoint& client, const QPoint& screen) {
    if (!m_settings.resizingAllowed)
        return false;
    const skin::FrameHit hit = GetHitTest(client);
    if (hit == skin::kHitNowhere)
        return false;
    m_resize = ResizeGrab{hit, skinRectFromQRect(geometry()), screen};
    grabMouse();
    return true;
}

// Where the window system takes no move over (the offscreen platform, for
// one), the frame follows the cursor itself.
void CJSkinFrameWnd::SetOuterGeometry(const QRect& rect) {
    if (!testAttribute(Qt::WA_WState_Created))
        create();
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    setGeometry(rect.adjusted(inner.left() - outer.left(), inner.top() - outer.top(),
                              inner.right() - outer.right(), inner.bottom() - outer.bottom()));
}

void CJSkinFrameWnd::StartCaptionMove(const QPoint& screen) {
    setCursor(Qt::ArrowCursor);
    QWindow* window = windowHandle();
    if (window != nullptr && window->startSystemMove())
        return;
    m_selfMove = screen - pos();
    grabMouse();
}

void CJSkinFrameWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint client = event->position().toPoint();
        const QPoint screen = event->globalPosition().toPoint();
        const bool resizing = StartResize(client, screen);
        if (!resizing && !isMaximized() && IsCaptionBarArea(client))
            StartCaptionMove(screen);
    }
    QWidget::mousePressEvent(event);
}

void CJSkinFrameWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint screen = event->globalPosition().toPoint();
    if (m_resize) {
        const QPoint minimum = GetMinTrackSize();
        if (const auto next =
                skin::resizedWindowRect(m_resize->hit, m_resize->window, m_resize->cursor, screen,
                                        QSize(minimum.x(), minimum.y())))
            setGeometry(toQRect(*next));
        return;
    }
    if (m_selfMove) {
        move(screen - *m_selfMove);
        return;
    }
    UpdateCursor(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void CJSkinFrameWnd::UpdateCursor(const QPoint& client) {
    const bool sizingBand = m_settings.resizingAllowed && m_settings.hiddenFrame;
    const skin::FrameHit hit = sizingBand ? GetHitTest(client) : skin::kHitNowhere;
    if (const auto shape = skin::frameCursor(hit, isMaximized(), IsCaptionBarArea(client)))
        setCursor(*shape);
    else
        unsetCursor();
}

void CJSkinFrameWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (m_resize || m_selfMove) {
        m_resize.reset();
        m_selfMove.reset();
        releaseMouse();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CJSkinFrameWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && IsCaptionBarArea(event->position().toPoint())) {
        if (isMaximized())
            showNormal();
        else if (m_settings.maximizingAllowed)
            showMaximized();
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CJSkinFrameWnd::contextMenuEvent(QContextMenuEvent* event) {
    if (IsSystemIconArea(event->globalPos()))
        OnSystemContextMenu(this, event->globalPos());
    QWidget::contextMenuEvent(event);
}

// A press on the view itself inside the frame's sizing band starts a resize
// as a press on the frame does; the view still gets the press.
bool CJSkinFrameWnd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched == m_view.data()) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton && !m_resize) {
            const QPoint screen = press->globalPosition().toPoint();
            StartResize(mapFromGlobal(screen), screen);
        }
    }
    return QWidget::eventFilter(watched, event);
}
