#include "client/popups/CConfigurationPageBase.h"

#include <QFrame>
#include <QLabel>
#include <QResizeEvent>

#include "controls/CResizeLayout.h"
#include "controls/DialogUnits.h"

CConfigurationPageBase::CConfigurationPageBase(int templateId, QWidget* parent)
    : QWidget(parent), m_templateId(templateId), m_layout(std::make_unique<CResizeLayout>()) {
    setObjectName(QString::number(templateId));
    m_layout->SetOption(0);
    m_layout->SetParentWnd(this);
}

CConfigurationPageBase::~CConfigurationPageBase() = default;

void CConfigurationPageBase::OnInitialUpdate() {
    m_layout->Reset(0);
    AdjustLayout();
}

void CConfigurationPageBase::NotifyModified() {
    PullControls();
    if (m_onModified)
        m_onModified();
}

void CConfigurationPageBase::AddSectionHeader(const DialogUnits& units, int id,
                                              const QString& text, int top, int textWidth,
                                              int lineId) {
    auto* label = new QLabel(text, this);
    if (id != 0)
        label->setObjectName(QString::number(id));
    label->setGeometry(units.rect(7, top, textWidth, 9));
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(units.rect(9 + textWidth, top + 4, 230 - textWidth, 1));
    if (lineId != 0)
        line->setObjectName(QString::number(lineId));
}

// The first real size becomes the size the controls are laid out for.
void CConfigurationPageBase::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize size = event->size();
    if (m_layout->GetBaseSize().isNull() && size.width() > 0 && size.height() > 0)
        m_layout->SetBaseSize(size.width(), size.height());
    m_layout->OnSize(SIZE_RESTORED, size.width(), size.height());
}
