#include "skin/CSkinBitmapButton.h"

#include <QPainter>

#include "skin/SkinControlCreation.h"

CSkinBitmapButton::CSkinBitmapButton() : CSkinBitmapButton(SKIN_CONTROL_BITMAP_BUTTON) {}

CSkinBitmapButton::CSkinBitmapButton(SKIN_CONTROL_TYPE type) : CSkinControlBase(type) {
    setFocusPolicy(Qt::StrongFocus);
}

CSkinBitmapButton::~CSkinBitmapButton() = default;

bool CSkinBitmapButton::SetSkin(const CSkinManager& manager, const QString& elementName,
                                unsigned style, int id, QWidget* parent, QWidget* owner,
                                QString& errorText) {
    _tagSkinBitmapButtonData data;
    if (!manager.ReadSkinBitmapButtonInfo(elementName, data, errorText))
        return false;
    return SetSkinButtonData(data, style, id, parent, owner, errorText);
}

bool CSkinBitmapButton::SetSkinButtonData(const _tagSkinBitmapButtonData& data, unsigned style,
                                          int id, QWidget* parent, QWidget* owner,
                                          QString& errorText) {
    if (!SetSkinData(data, parent, owner, errorText))
        return false;
    if (!m_bCreated) {
        if (!skin::createChildControl(*this, style, parent != nullptr ? parent : owner)) {
            errorText = CreationFailedText();
            return false;
        }
        m_nControlId = id;
        m_bCreated = true;
    }
    if (!data.bVisible)
        hide();
    setText(data.strText);
    m_normalFace = QPixmap(data.strNrFile);
    m_downFace = QPixmap(data.strDnFile);
    m_overFace = QPixmap(data.strOvFile);
    m_disabledFace = QPixmap(data.strDsFile);
    m_focusFace = QPixmap(data.strSlFile);
    if (!data.strToolTip.isEmpty())
        setToolTip(data.strToolTip);
    SetSkinControlHwnd(this);
    update();
    return true;
}

const QPixmap& CSkinBitmapButton::CurrentFace() const {
    const QPixmap* face = &m_normalFace;
    if (!isEnabled())
        face = &m_disabledFace;
    else if (isDown())
        face = &m_downFace;
    else if (m_bHovering)
        face = &m_overFace;
    else if (hasFocus())
        face = &m_focusFace;
    return face->isNull() ? m_normalFace : *face;
}

void CSkinBitmapButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPixmap& face = CurrentFace();
    if (!face.isNull())
        painter.drawPixmap(rect(), face);
    if (!text().isEmpty())
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void CSkinBitmapButton::enterEvent(QEnterEvent* event) {
    m_bHovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CSkinBitmapButton::leaveEvent(QEvent* event) {
    m_bHovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}
