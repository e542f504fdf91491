#include "skin/CSkinTabButton.h"

#include <QPainter>

#include "skin/CSkinTabManager.h"
#include "skin/SkinTabMessages.h"

namespace {

constexpr const char* kTabImagesMissingText =
    "스킨 파일을 읽을 수 없습니다. 탭 이미지가 지정되지 않았습니다.(분석 오류[TabButton(%1)]).";

QImage loadPicture(const QString& path) {
    return path.isEmpty() ? QImage() : QImage(path);
}

}  // namespace

CSkinTabButton::CSkinTabButton()
    : CSkinBitmapButton(SKIN_CONTROL_TAB_BUTTON),
      m_registration(platform::MessageDispatcher::instance().registerTarget(*this)) {
    connect(this, &QAbstractButton::clicked, this, [this] { OnBnClicked(); });
}

CSkinTabButton::~CSkinTabButton() {
    if (m_nTabIndex != 0)
        CSkinTabManager::instance().Unregister(GetWindowHandle());
}

bool CSkinTabButton::SetSkin(const CSkinManager& manager, const QString& elementName,
                             unsigned style, int id, QWidget* parent, QWidget* owner,
                             QString& errorText) {
    _tagSkinTabButtonData data;
    if (!manager.ReadSkinTabButtonInfo(elementName, data, errorText))
        return false;
    if (data.nTabIndex != 0 &&
        (data.strNrFile.isEmpty() || data.strOvFile.isEmpty() || data.strSlFile.isEmpty())) {
        errorText = QString::fromUtf8(kTabImagesMissingText).arg(elementName);
        return false;
    }
    if (!SetSkinButtonData(data, style, id, parent, owner, errorText))
        return false;
    if (m_nTabIndex != 0)
        CSkinTabManager::instance().Unregister(GetWindowHandle());
    m_nTabIndex = data.nTabIndex;
    m_nTabButtonOrder = data.nTabButtonOrder;
    m_bSelected = false;
    m_nNeighbourState = 0;
    m_prevSelectedNormal = QImage();
    m_prevSelectedOver = QImage();
    m_nextSelectedNormal = QImage();
    m_nextSelectedOver = QImage();
    if (m_nTabIndex != 0) {
        m_prevSelectedNormal = loadPicture(data.strPrevSelectedNrFile);
        m_prevSelectedOver = loadPicture(data.strPrevSelectedOvFile);
        m_nextSelectedNormal = loadPicture(data.strNextSelectedNrFile);
        m_nextSelectedOver = loadPicture(data.strNextSelectedOvFile);
        CSkinTabManager::instance().Register(GetWindowHandle(), m_nTabIndex, m_nTabButtonOrder);
    }
    SetSkinControlHwnd(this);
    update();
    return true;
}

long CSkinTabButton::GetMaxTabButtonOrder() const {
    return CSkinTabManager::instance().GetMaxTabButtonOrder(m_nTabIndex);
}

std::intptr_t CSkinTabButton::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                            std::intptr_t) {
    if (message == skin::kMessageSelectTab)
        OnSelectTab();
    else if (message == skin::kMessageUnselectTab)
        OnUnSelectTab(static_cast<long>(static_cast<std::intptr_t>(wParam)));
    return 0;
}

void CSkinTabButton::SelectThroughManager() {
    CSkinTabManager::instance().Select(m_nTabIndex, m_nTabButtonOrder, GetWindowHandle());
}

void CSkinTabButton::OnBnClicked() {
    if (m_nTabIndex != 0 && !m_bSelected)
        SelectThroughManager();
}

void CSkinTabButton::OnSelectTab() {
    m_bSelected = true;
    m_nNeighbourState = 0;
    if (m_pageWnd) {
        if (!m_pageWnd->isVisible())
            m_pageWnd->show();
        m_pageWnd->setFocus();
    }
    update();
    NotifyParent(skin::kMessageTabSelected);
}

void CSkinTabButton::OnUnSelectTab(long selectedOrder) {
    m_bSelected = false;
    if (selectedOrder == m_nTabButtonOrder - 1)
        m_nNeighbourState = -1;
    else if (selectedOrder == m_nTabButtonOrder + 1)
        m_nNeighbourState = 1;
    else
        m_nNeighbourState = 0;
    if (m_pageWnd)
        m_pageWnd->hide();
    update();
    NotifyParent(skin::kMessageTabUnselected);
}

// Parents that want to hear of their tabs are message targets; the call is
// made at once, as a message sent on the same thread would be.
void CSkinTabButton::NotifyParent(std::uint32_t message) {
    auto* parent = dynamic_cast<platform::MessageTarget*>(parentWidget());
    if (parent != nullptr)
        parent->handleMessage(message, static_cast<std::uintptr_t>(m_nTabIndex),
                              static_cast<std::intptr_t>(m_nTabButtonOrder));
}

const QImage& CSkinTabButton::NormalStateFace() const {
    static const QImage none;
    if (m_nTabIndex == 0)
        return CSkinBitmapButton::NormalStateFace();
    if (NormalFace().isNull())
        return none;
    const QImage* face = nullptr;
    if (IsHovering()) {
        face = m_nNeighbourState < 0   ? &m_prevSelectedOver
               : m_nNeighbourState > 0 ? &m_nextSelectedOver
                                       : &OverFace();
    } else if (hasFocus() && !FocusFace().isNull()) {
        face = &FocusFace();
    } else {
        face = m_nNeighbourState < 0   ? &m_prevSelectedNormal
               : m_nNeighbourState > 0 ? &m_nextSelectedNormal
                                       : &NormalFace();
    }
    return *face;
}

void CSkinTabButton::paintEvent(QPaintEvent* event) {
    if (m_nTabIndex == 0) {
        CSkinBitmapButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    if (!isEnabled())
        DrawButton(painter, DisabledFace(), FaceState::kDisabled);
    else if (m_bSelected)
        DrawButton(painter, FocusFace(), FaceState::kDown);
    else
        DrawButton(painter, NormalStateFace(), FaceState::kNormal);
}

// Moving the focus onto a tab with the keyboard switches to it.
void CSkinTabButton::focusInEvent(QFocusEvent* event) {
    CSkinBitmapButton::focusInEvent(event);
    if (m_nTabIndex != 0 && !m_bSelected)
        SelectThroughManager();
}
