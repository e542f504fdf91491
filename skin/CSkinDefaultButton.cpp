#include "skin/CSkinDefaultButton.h"

#include <QIcon>

#include "skin/SkinControlCreation.h"

namespace {

constexpr int kIconSize = 32;

}  // namespace

CSkinDefaultButton::CSkinDefaultButton() : CSkinControlBase(SKIN_CONTROL_DEFAULT_BUTTON) {}

CSkinDefaultButton::~CSkinDefaultButton() = default;

bool CSkinDefaultButton::SetSkin(const CSkinManager& manager, const QString& elementName,
                                 unsigned style, int id, QWidget* parent, QWidget* owner,
                                 QString& errorText) {
    _tagSkinDefaultButtonData data;
    if (!manager.ReadSkinDefaultButtonInfo(elementName, data, errorText))
        return false;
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
    SetToggleMode(data.bUseToggle);
    SetPushedState(false);
    EnableThemedLook(data.bUseThema);
    setText(data.strText);
    SetToolbarLook(data.bToolbarStyle);
    ReloadTheme();
    if (!data.strToolTip.isEmpty())
        setToolTip(data.strToolTip);
    if (data.bHasFont)
        setFont(data.lfFont.ToQFont());
    LoadIcon(data.strIcon, data.strIconAlign);
    SetSkinControlHwnd(this);
    return true;
}

void CSkinDefaultButton::LoadIcon(const QString& file, const QString& align) {
    if (!file.right(3).toLower().endsWith(QLatin1String("ico")))
        return;
    const QPixmap icon = QIcon(file).pixmap(QSize(kIconSize, kIconSize));
    if (icon.isNull())
        return;
    SetButtonIcon(icon, align == QLatin1String("right") ? kIconRight : kIconLeft);
    m_bHasIcon = true;
}
