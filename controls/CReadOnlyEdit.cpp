#include "controls/CReadOnlyEdit.h"

#include <QPalette>

CReadOnlyEdit::CReadOnlyEdit(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
}

CReadOnlyEdit::~CReadOnlyEdit() = default;

void CReadOnlyEdit::SetBackgroundColor(SkinColorRef color) {
    m_clrBackground = color;
    // Every colour group, so an inactive or disabled window shows the same.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, SkinColorToQColor(color));
    colours.setColor(QPalette::Window, SkinColorToQColor(color));
    colours.setColor(QPalette::Text, SkinColorToQColor(kTextColor));
    setPalette(colours);
    update();
}
