#include "skin/CJSkinView.h"

#include <QPainter>

#include "skin/CBufferDC.h"
#include "skin/SkinColor.h"
#include "skin/SkinXPath.h"

namespace {

const char* const kManagerNotOpenText = "스킨 파일을 읽을 수 없습니다(분석 오류[0x0002]).";
const char* const kViewReadFailedText = "스킨 파일을 읽을 수 없습니다(분석 오류[CJSkinView]).";

}  // namespace

CJSkinView::CJSkinView(QWidget* parent) : QWidget(parent) {}

CJSkinView::~CJSkinView() = default;

void CJSkinView::OnParentResize(const QWidget*, long cx, long cy) {
    setGeometry(m_ptOffsetLeftTop.x(), m_ptOffsetLeftTop.y(),
                cx - m_ptOffsetRightBottom.x() - m_ptOffsetLeftTop.x(),
                cy - m_ptOffsetRightBottom.y() - m_ptOffsetLeftTop.y());
    SkinControlAdjustPosition();
}

bool CJSkinView::ReadSkinViewWndInfo(SkinDocumentPtr document, const QString&, QString& errorText) {
    errorText = QString::fromUtf8(kViewReadFailedText);
    if (!document)
        return false;
    SkinColorRef background = 0;
    if (!CSkinManager::GetSinglePropertyValue(
            document, SkinXPath::Property(QStringLiteral("view_background_color")), background))
        return false;
    if (!CSkinManager::GetSinglePropertyValue(
            document, SkinXPath::Property(QStringLiteral("view_offset_lt")), m_ptOffsetLeftTop))
        return false;
    if (!CSkinManager::GetSinglePropertyValue(
            document, SkinXPath::Property(QStringLiteral("view_offset_rb")), m_ptOffsetRightBottom))
        return false;
    m_background = SkinColorToQColor(background);
    errorText.clear();
    update();
    return true;
}

void CJSkinView::OnSkinInitialUpdate() {}

bool CJSkinView::InitializeSkin(const QString& skinName, QString& errorText,
                                const CSkinManager* manager, bool defer) {
    m_bInitialized = false;
    if (manager == nullptr || !manager->IsOpen()) {
        errorText = QString::fromUtf8(kManagerNotOpenText);
        return false;
    }
    if (!ReadSkinViewWndInfo(manager->GetDocument(), skinName, errorText))
        return false;
    if (!defer)
        m_bInitialized = true;
    return true;
}

void CJSkinView::SkinObjectDraw(QPainter&) {}

void CJSkinView::SkinControlAdjustPosition() {}

void CJSkinView::paintEvent(QPaintEvent*) {
    if (!m_background)
        return;
    CBufferDC buffer(this);
    QPainter& painter = *buffer.painter();
    painter.fillRect(rect(), *m_background);
    SkinObjectDraw(painter);
}
