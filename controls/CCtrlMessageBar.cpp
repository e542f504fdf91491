#include "controls/CCtrlMessageBar.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QSet>
#include <QVariant>
#include <QWidget>

#include "controls/MessageBarLayout.h"
#include "platform/FontFaces.h"

namespace {

QSet<const CCtrlMessageBar*>& liveBars() {
    static QSet<const CCtrlMessageBar*> bars;
    return bars;
}

// Viewport margins are for subclasses of a scroll area; the bar works on any
// scroll area, so it takes the members through a class of its own.
struct ViewportMarginsAccess : QAbstractScrollArea {
    static QMargins Get(const QAbstractScrollArea& area) {
        QMargins (QAbstractScrollArea::*get)() const = &ViewportMarginsAccess::viewportMargins;
        return (area.*get)();
    }
    static void Set(QAbstractScrollArea& area, const QMargins& margins) {
        void (QAbstractScrollArea::*set)(const QMargins&) =
            &ViewportMarginsAccess::setViewportMargins;
        (area.*set)(margins);
    }
};

QFont barFont() {
    QFont font;
    font.setFamilies(platform::withKoreanFallbacks(QStringLiteral("굴림체")));
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    return font;
}

// The close glyph is the letter "r" of a symbol face that Linux desktops do
// not have; its size is measured in the face Qt takes in its place, and a
// cross of that size is drawn.
QFont closeGlyphFont() {
    QFont font(QStringLiteral("Marlett"));
    font.setPointSize(CCtrlMessageBar::kCloseGlyphPoints);
    return font;
}

}  // namespace

// The bar's band inside the control, above the viewport.
class CCtrlMessageBar::Strip : public QWidget {
public:
    Strip(CCtrlMessageBar& bar, QWidget* control) : QWidget(control), m_bar(bar) {
        setObjectName(QStringLiteral("CtrlMessageBar"));
        setCursor(Qt::ArrowCursor);
    }

    QRect GlyphRect() const { return Layout().glyph; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_bar.m_strText.isEmpty() || m_bar.m_nBarHeight == 0)
            return;
        const MessageBarGeometry geometry = Layout();
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
        PaintCloseGlyph(painter, geometry.glyph);

        const QRect& rest = geometry.rest;
        painter.setPen(SkinColorToQColor(kOutlineColor));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(rest.x(), rest.y(), rest.width() - 1, rest.height() - 2));

        painter.setFont(m_bar.m_font);
        painter.setPen(palette().color(QPalette::ToolTipText));
        const int lineHeight = QFontMetrics(m_bar.m_font).height();
        // The lines reserved, at the width the bar has now.
        const MessageBarLines laidOut = m_bar.LayOutText(geometry.text.width(), m_bar.m_nLineCount);
        m_bar.m_shownLines = laidOut.lines;
        m_bar.m_bTextTruncated = laidOut.truncated;
        QRect line(geometry.text.topLeft(), QSize(geometry.text.width(), lineHeight));
        for (const QString& text : laidOut.lines) {
            painter.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
            line.translate(0, lineHeight);
        }
        // A text shown whole needs no tooltip, and an earlier one would be
        // stale.
        setToolTip(m_bar.m_bTextTruncated ? m_bar.WholeText() : QString());
    }

    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() == Qt::LeftButton && GlyphRect().contains(event->position().toPoint()))
            m_bar.Show(false);
    }

private:
    MessageBarGeometry Layout() const { return layoutMessageBar(rect(), CloseGlyphSize()); }

    void PaintCloseGlyph(QPainter& painter, const QRect& box) const {
        const QSize glyph = CloseGlyphSize();
        const int side = qMax(3, qMin(glyph.width(), glyph.height()));
        QRectF cross(0, 0, side, side);
        cross.moveCenter(QRectF(box).center());
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::ToolTipText), 1.5));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
        painter.restore();
    }

    CCtrlMessageBar& m_bar;
};

CCtrlMessageBar::CCtrlMessageBar() : m_font(barFont()) {
    liveBars().insert(this);
}

CCtrlMessageBar::~CCtrlMessageBar() {
    Detach();
    liveBars().remove(this);
}

QSize CCtrlMessageBar::CloseGlyphSize() {
    const QFontMetrics metrics(closeGlyphFont());
    return QSize(metrics.horizontalAdvance(QLatin1Char('r')), metrics.height());
}

QAbstractScrollArea* CCtrlMessageBar::GetControl() const {
    return static_cast<QAbstractScrollArea*>(m_control.data());
}

CCtrlMessageBar* CCtrlMessageBar::FromControl(const QWidget* control) {
    if (control == nullptr)
        return nullptr;
    const QVariant named = control->property(kInstanceProperty);
    if (!named.canConvert<quintptr>())
        return nullptr;
    const auto* candidate = reinterpret_cast<const CCtrlMessageBar*>(named.value<quintptr>());
    if (!liveBars().contains(candidate) || candidate->m_control.data() != control)
        return nullptr;
    return const_cast<CCtrlMessageBar*>(candidate);
}

int CCtrlMessageBar::GetMessageBarHeight(const QWidget* control) {
    const CCtrlMessageBar* bar = FromControl(control);
    return bar != nullptr ? bar->m_nBarHeight : 0;
}

bool CCtrlMessageBar::Attach(QAbstractScrollArea* control) {
    if (control == nullptr)
        return false;
    if (m_control.data() == control && FromControl(control) == this)
        return true;
    if (!m_control.isNull())
        Detach();
    m_control = control;
    m_viewport = control->viewport();
    m_originalMargins = ViewportMarginsAccess::Get(*control);
    control->setProperty(kInstanceProperty, QVariant::fromValue(quintptr(this)));
    control->installEventFilter(this);
    if (m_viewport != nullptr)
        m_viewport->installEventFilter(this);
    m_strip = new Strip(*this, control);
    m_strip->hide();
    RecalcFrame();
    return true;
}

QAbstractScrollArea* CCtrlMessageBar::Detach() {
    QAbstractScrollArea* control = GetControl();
    if (control != nullptr) {
        Show(false);
        control->removeEventFilter(this);
        if (!m_viewport.isNull())
            m_viewport->removeEventFilter(this);
        if (FromControl(control) == this)
            control->setProperty(kInstanceProperty, QVariant());
    }
    delete m_strip;
    m_control = nullptr;
    m_viewport = nullptr;
    return control;
}

void CCtrlMessageBar::SetMessage(const QString& text, int imageIndex, bool show) {
    m_strText = text;
    m_nImageIndex = imageIndex;
    Show(show);
}

void CCtrlMessageBar::Show(bool show) {
    m_bShown = show;
    RecalcFrame();
    if (QAbstractScrollArea* control = GetControl())
        control->update();
    if (m_strip != nullptr)
        m_strip->update();
}

MessageBarLines CCtrlMessageBar::LayOutText(int width, int maxLines) const {
    return layoutMessageBarText(m_strText, m_font, width, std::min(maxLines, kMaxLines));
}

// The text as the tooltip shows it: a line for each of its lines.
QString CCtrlMessageBar::WholeText() const {
    QString text = m_strText;
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// As many lines as the text takes at the viewport's width when last laid
// out, up to the limit.
int CCtrlMessageBar::ComputeLineCount() const {
    const QAbstractScrollArea* control = GetControl();
    if (!m_bShown || control == nullptr)
        return 0;
    const QRect band(QPoint(0, 0), QSize(m_nLaidOutWidth, 1));
    const int width =
        layoutMessageBar(band.marginsAdded(GetBarMargins()), CloseGlyphSize()).text.width();
    return int(LayOutText(width, kMaxLines).lines.size());
}

void CCtrlMessageBar::RecalcFrame() {
    QAbstractScrollArea* control = GetControl();
    if (control == nullptr) {
        m_nLineCount = 0;
        m_nBarHeight = 0;
        return;
    }
    m_nLaidOutWidth = control->viewport()->width();
    m_nLineCount = ComputeLineCount();
    m_nBarHeight = m_nLineCount == 0
                       ? 0
                       : messageBarHeight(m_nLineCount * QFontMetrics(m_font).height(),
                                          CloseGlyphSize().height());
    QMargins margins = m_originalMargins;
    margins.setTop(m_originalMargins.top() + m_nBarHeight);
    if (ViewportMarginsAccess::Get(*control) != margins)
        ViewportMarginsAccess::Set(*control, margins);
    PlaceStrip();
}

void CCtrlMessageBar::PlaceStrip() {
    QAbstractScrollArea* control = GetControl();
    if (m_strip == nullptr || control == nullptr)
        return;
    if (m_nBarHeight == 0) {
        m_strip->hide();
        m_strip->setToolTip(QString());
        m_bTextTruncated = false;
        return;
    }
    const QRect viewport = control->viewport()->geometry();
    const QRect band(viewport.x(), viewport.y() - m_nBarHeight, viewport.width(), m_nBarHeight);
    m_strip->setGeometry(band.marginsAdded(GetBarMargins()));
    m_strip->show();
    m_strip->raise();
}

// Only the watched objects' identities are compared until the event is
// known to be a size or place change, which no object sends while it is
// being destroyed.
bool CCtrlMessageBar::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool control = watched == m_control.data() && type == QEvent::Resize;
    const bool viewport =
        watched == m_viewport.data() && (type == QEvent::Resize || type == QEvent::Move);
    if ((!control && !viewport) || FromControl(GetControl()) != this)
        return false;
    // The control's own resize handling sizes the viewport after this
    // filter has seen the control's event: the lines follow the viewport's
    // width when it has changed. A change of the lines changes only the
    // viewport's height.
    if (control || GetControl()->viewport()->width() != m_nLaidOutWidth)
        RecalcFrame();
    else
        PlaceStrip();
    return false;
}
