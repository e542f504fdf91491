#include "skin/CXHTMLStatic.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QFontInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "platform/MessageDispatcher.h"
#include "skin/CXNamedColors.h"
#include "skin/SkinLinkAddress.h"
#include "skin/XHtmlTokenReader.h"

namespace {

constexpr int kColorWindow = 5;
constexpr int kColorWindowText = 8;
constexpr int kDefaultRuleWidth = 2;
// Far above any readable text; keeps a hostile SIZE from asking for a font
// the size of a screen.
constexpr int kMaxFontHeight = 512;
const QString kLineBreakRun = QStringLiteral("\r\n");

int ClampHeight(int height) {
    return qBound(-kMaxFontHeight, height, kMaxFontHeight);
}

void CountDown(qint32& counter) {
    counter = qMax(0, counter - 1);
}

bool IsBlankChar(QChar c) {
    return c == u' ' || c == u'\t';
}

}  // namespace

struct CXHTMLStatic::RunFontMetrics {
    SkinLogFont record;
    QFont font;
    QFontMetrics metrics;
    // The height of one line of this font.
    int lineHeight;
};

// What the layout of one text carries from run to run. The run font is
// made again only when the formatting changes, so a text of many short
// runs (tags left unclosed are each drawn as a run) makes it once.
struct CXHTMLStatic::RunState {
    XHtmlTextBox rect;
    int x = 0;
    SkinLogFont record;
    SkinLogFont resetFont;
    SkinColorRef textColor = 0;
    SkinColorRef backgroundColor = 0;
    bool sizeApplied = false;
    QString url;
    std::optional<RunFontMetrics> font;
    // Whether the painter draws in that font yet.
    bool fontSet = false;
};

CXHTMLStatic::CXHTMLStatic(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // The cache covers every pixel, so nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ResetAll();
}

CXHTMLStatic::~CXHTMLStatic() = default;

void CXHTMLStatic::SetWindowText(const QString& text) {
    Reset();
    m_text = text;
    repaint();
}

SkinColorRef CXHTMLStatic::SetBkColor(SkinColorRef color) {
    return std::exchange(m_backgroundColor, color);
}

SkinColorRef CXHTMLStatic::SetBkColor(const QString& color) {
    return SetBkColor(CXNamedColors(color).GetRGB());
}

SkinColorRef CXHTMLStatic::SetTextColor(SkinColorRef color) {
    return std::exchange(m_textColor, color);
}

SkinColorRef CXHTMLStatic::SetTextColor(const QString& color) {
    return SetTextColor(CXNamedColors(color).GetRGB());
}

void CXHTMLStatic::SetMargins(int left, int right) {
    m_nLeftMargin = left;
    m_nRightMargin = right;
}

void CXHTMLStatic::SetLogFont(const SkinLogFont& font) {
    m_baseFont = font;
    m_bHasLogFont = true;
}

void CXHTMLStatic::Reset() {
    m_bRender = true;
    m_nUnderline = m_nBold = m_nItalic = m_nCenter = 0;
    m_nStrikeOut = m_nSubscript = m_nSuperscript = m_nPendingRules = 0;
    m_nRuleWidth = kDefaultRuleWidth;
    m_bOverLink = m_bLineBreakRun = m_bLinkRun = false;
    // The links are about to move; a hand cursor left standing would lie.
    RestoreCursor();
}

void CXHTMLStatic::ResetAll() {
    Reset();
    m_backgroundColor = CXNamedColors::SystemColor(kColorWindow);
    m_textColor = CXNamedColors::SystemColor(kColorWindowText);
    m_nLeftMargin = m_nRightMargin = 0;
    ClearLinks();
    m_appCommands.clear();
}

void CXHTMLStatic::SetAppCommands(const XHTMLSTATIC_APP_COMMAND* commands, int count) {
    m_appCommands.clear();
    if (commands && count > 0)
        m_appCommands = QVector<XHTMLSTATIC_APP_COMMAND>(commands, commands + count);
}

bool CXHTMLStatic::ProcessAppCommand(const QString& command) {
    QStringView text(command);
    if (text.startsWith(u'"'))
        text = text.mid(1);
    if (text.endsWith(u'"'))
        text.chop(1);
    for (const XHTMLSTATIC_APP_COMMAND& entry : m_appCommands) {
        if (text.compare(entry.szCommand, Qt::CaseInsensitive) == 0 &&
            platform::isWindow(entry.hWnd)) {
            platform::sendMessage(entry.hWnd, entry.uiMessage, entry.wParam, 0);
            return true;
        }
    }
    return false;
}

void CXHTMLStatic::SetTransparent(bool transparent) {
    m_bTransparent = transparent;
    // Qt paints the parent beneath only a widget that does not claim to
    // cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent);
}

void CXHTMLStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Draw(painter);
}

void CXHTMLStatic::Draw(QPainter& painter) {
    if (m_bRender)
        Render();
    painter.drawImage(0, 0, m_cache);
}

SkinLogFont CXHTMLStatic::BaseFont() const {
    if (m_bHasLogFont)
        return m_baseFont;
    // No font of its own: the control's font, as a character height.
    SkinLogFont font;
    font.lfHeight = -QFontInfo(this->font()).pixelSize();
    font.lfWidth = 0;
    font.lfWeight = 400;
    font.lfFaceName = this->font().family();
    return font;
}

SkinLogFont CXHTMLStatic::RunFontRecord(const SkinLogFont& record) const {
    SkinLogFont font = record;
    font.lfHeight = ClampHeight(font.lfHeight);
    font.lfWeight = m_nBold > 0 ? 700 : 400;
    font.lfItalic = m_nItalic > 0;
    font.lfUnderline = m_nUnderline > 0;
    font.lfStrikeOut = m_nStrikeOut > 0;
    return font;
}

const CXHTMLStatic::RunFontMetrics& CXHTMLStatic::RunFont(RunState& state) const {
    SkinLogFont record = RunFontRecord(state.record);
    if (!state.font || state.font->record != record) {
        const QFont font = record.ToQFont();
        const QFontMetrics metrics(font, &m_cache);
        const int lineHeight = metrics.size(0, QStringLiteral("abcdefgABCDEFG")).height();
        state.font.emplace(RunFontMetrics{std::move(record), font, metrics, lineHeight});
        state.fontSet = false;
    }
    return *state.font;
}

void CXHTMLStatic::Render() {
    m_bRender = false;
    ClearLinks();
    m_cache = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    if (m_bTransparent)
        m_cache.fill(Qt::transparent);
    else
        m_cache.fill(SkinColorToQColor(m_backgroundColor));
    if (m_text.isEmpty() || !isVisible())
        return;

    QPainter painter(&m_cache);
    RunState state;
    state.rect = {m_nLeftMargin, 0, width() - m_nRightMargin, height()};
    m_nLineTop = state.rect.top;
    state.record = BaseFont();
    state.resetFont = state.record;
    state.textColor = m_textColor;
    state.backgroundColor = m_backgroundColor;

    XHtmlTokenReader reader(m_text);
    while (!reader.AtEnd()) {
        const XHtmlToken token = reader.Next();
        switch (token.tag) {
            case XHtmlTag::Text:
                DrawRun(painter, token.text, state);
                break;
            case XHtmlTag::BoldOn:
                ++m_nBold;
                break;
            case XHtmlTag::BoldOff:
                CountDown(m_nBold);
                break;
            case XHtmlTag::ItalicOn:
                ++m_nItalic;
                break;
            case XHtmlTag::ItalicOff:
                CountDown(m_nItalic);
                break;
            case XHtmlTag::UnderlineOn:
                ++m_nUnderline;
                break;
            case XHtmlTag::UnderlineOff:
                CountDown(m_nUnderline);
                break;
            case XHtmlTag::StrikeOutOn:
                ++m_nStrikeOut;
                break;
            case XHtmlTag::StrikeOutOff:
                CountDown(m_nStrikeOut);
                break;
            case XHtmlTag::CenterOn:
                ++m_nCenter;
                break;
            case XHtmlTag::CenterOff:
                CountDown(m_nCenter);
                break;
            case XHtmlTag::SubscriptOn:
                ++m_nSubscript;
                break;
            case XHtmlTag::SubscriptOff:
                CountDown(m_nSubscript);
                break;
            case XHtmlTag::SuperscriptOn:
                ++m_nSuperscript;
                break;
            case XHtmlTag::SuperscriptOff:
                CountDown(m_nSuperscript);
                break;
            case XHtmlTag::Bigger: {
                qint32& height = state.record.lfHeight;
                height = ClampHeight(height <= 0 ? height - 1 : height + 1);
                break;
            }
            case XHtmlTag::Smaller: {
                qint32& height = state.record.lfHeight;
                height = ClampHeight(height <= 0 ? height + 1 : height - 1);
                break;
            }
            case XHtmlTag::FontOn:
                if (token.color)
                    state.textColor = CXNamedColors(*token.color).GetRGB();
                if (token.backgroundColor)
                    state.backgroundColor = CXNamedColors(*token.backgroundColor).GetRGB();
                if (token.face)
                    state.record.SetFaceName(*token.face);
                if (token.size) {
                    state.record.lfHeight = ClampHeight(state.record.lfHeight - *token.size);
                    state.sizeApplied = true;
                }
                break;
            case XHtmlTag::FontOff:
                state.textColor = m_textColor;
                state.backgroundColor = m_backgroundColor;
                if (state.sizeApplied) {
                    m_nLineTop += RunFont(state).metrics.descent();
                    state.sizeApplied = false;
                }
                state.record = state.resetFont;
                break;
            case XHtmlTag::CodeOn:
                state.record.lfFaceName = QStringLiteral("Courier New");
                break;
            case XHtmlTag::CodeOff:
                state.record = state.resetFont;
                break;
            case XHtmlTag::LinkOn:
                m_bLinkRun = true;
                state.url = token.text;
                break;
            case XHtmlTag::LinkOff:
                m_bLinkRun = false;
                break;
            case XHtmlTag::Rule:
                ++m_nPendingRules;
                if (token.ruleWidth)
                    m_nRuleWidth = *token.ruleWidth;
                [[fallthrough]];
            case XHtmlTag::LineBreak:
                m_bLineBreakRun = true;
                DrawRun(painter, kLineBreakRun, state);
                m_bLineBreakRun = false;
                break;
        }
    }
}

void CXHTMLStatic::DrawRun(QPainter& painter, const QString& run, RunState& state) {
    const RunFontMetrics& font = RunFont(state);
    const QFontMetrics& metrics = font.metrics;
    if (!state.fontSet) {
        painter.setFont(font.font);
        state.fontSet = true;
    }
    painter.setPen(SkinColorToQColor(state.textColor));
    painter.setBackground(SkinColorToQColor(state.backgroundColor));

    int shift = 0;
    if (m_nSubscript > 0)
        shift += metrics.ascent() / 2;
    if (m_nSuperscript > 0)
        shift -= metrics.ascent() / 2;
    const int runWidth = metrics.horizontalAdvance(run);
    const int left = state.rect.left;
    state.rect.top += shift;
    m_nLineTop += shift;
    if (m_nCenter > 0)
        state.rect.left = (state.rect.right - runWidth - state.rect.left) / 2;

    state.x = FormatText(painter, font, run, state.rect, state.x);
    if (m_bLineBreakRun)
        state.x = 0;

    state.rect.top -= shift;
    m_nLineTop -= shift;
    state.rect.left = left;

    if (m_bLinkRun) {
        const int right = state.rect.left + state.x;
        m_linkRects.append(QRect(QPoint(right - runWidth, m_nLineTop),
                                 QPoint(right - 1, m_nLineTop + metrics.height() - 1)));
        m_linkUrls.append(state.url);
    }
    if (m_nPendingRules > 0) {
        painter.fillRect(QRect(0, m_nLineTop, width(), m_nRuleWidth),
                         SkinColorToQColor(state.textColor));
        m_nLineTop += m_nRuleWidth;
        --m_nPendingRules;
        state.x = 0;
    }
}

int CXHTMLStatic::FormatText(QPainter& painter, const RunFontMetrics& font, const QString& text,
                             XHtmlTextBox& rect, int x) {
    if (rect.bottom - rect.top < 2)
        return x;
    const QFontMetrics& metrics = font.metrics;
    const int lineHeight = font.lineHeight;

    qsizetype cursor = 0;
    if (x == 0) {
        while (cursor < text.size() && IsBlankChar(text[cursor]))
            ++cursor;
    }
    QString line;
    bool stopped = false;
    auto nextLine = [&] {
        m_nLineTop += lineHeight;
        x = 0;
        stopped = m_nLineTop >= rect.bottom;
    };
    while (cursor < text.size() && !stopped) {
        bool lineBreak = false;
        const QString word = GetNextWord(text, cursor, lineBreak);
        const int room = rect.right - rect.left - x - 2;
        if (metrics.horizontalAdvance(line + word) < room) {
            line += word;
        } else if (line.isEmpty()) {
            if (x > 0)
                nextLine();
            line = word;
        } else {
            WriteLine(painter, font, line, rect, x);
            nextLine();
            line = word;
        }
        if (lineBreak && !stopped) {
            WriteLine(painter, font, line, rect, x);
            line.clear();
            nextLine();
        }
    }
    if (!line.isEmpty() && !stopped) {
        WriteLine(painter, font, line, rect, x);
        x += metrics.horizontalAdvance(line);
    }
    rect.top = rect.bottom - m_nLineTop < lineHeight ? rect.bottom : m_nLineTop;
    return x;
}

void CXHTMLStatic::WriteLine(QPainter& painter, const RunFontMetrics& font, const QString& line,
                             const XHtmlTextBox& rect, int x) {
    const int lineHeight = font.lineHeight;
    if (line.isEmpty() || m_nLineTop + lineHeight > rect.bottom)
        return;
    const QFontMetrics& metrics = font.metrics;
    const QPoint origin(rect.left + x, m_nLineTop);
    if (!m_bTransparent)
        painter.fillRect(QRect(origin, QSize(metrics.horizontalAdvance(line), lineHeight)),
                         painter.background());
    painter.drawText(origin + QPoint(0, metrics.ascent()), line);
}

QString CXHTMLStatic::GetNextWord(const QString& text, qsizetype& cursor, bool& lineBreak) {
    QString word;
    while (cursor < text.size()) {
        const QChar c = text[cursor++];
        if (c == u'\r' && cursor < text.size() && text[cursor] == u'\n')
            continue;
        if (c == u'\n') {
            word += u' ';
            lineBreak = true;
            break;
        }
        word += c;
        if (c == u' ')
            break;
    }
    return word;
}

void CXHTMLStatic::mouseMoveEvent(QMouseEvent* event) {
    if (!m_linkRects.isEmpty() && isVisible()) {
        const QPoint position = event->position().toPoint();
        const bool over = std::any_of(m_linkRects.begin(), m_linkRects.end(),
                                      [&](const QRect& link) { return link.contains(position); });
        if (over && !m_bCursorReplaced) {
            m_bHadOwnCursor = testAttribute(Qt::WA_SetCursor);
            m_previousCursor = cursor();
            setCursor(Qt::PointingHandCursor);
            m_bCursorReplaced = true;
        } else if (!over) {
            RestoreCursor();
        }
        m_bOverLink = over;
    }
    QWidget::mouseMoveEvent(event);
}

void CXHTMLStatic::leaveEvent(QEvent* event) {
    RestoreCursor();
    m_bOverLink = false;
    QWidget::leaveEvent(event);
}

void CXHTMLStatic::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint position = event->position().toPoint();
        for (qsizetype i = 0; i < m_linkRects.size(); ++i) {
            if (m_linkRects[i].contains(position)) {
                OpenLink(m_linkUrls[i]);
                break;
            }
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void CXHTMLStatic::RestoreCursor() {
    if (!m_bCursorReplaced)
        return;
    if (m_bHadOwnCursor)
        setCursor(m_previousCursor);
    else
        unsetCursor();
    m_bCursorReplaced = false;
}

void CXHTMLStatic::ClearLinks() {
    m_linkRects.clear();
    m_linkUrls.clear();
}

void CXHTMLStatic::OpenLink(const QString& address) {
    skin::OpenLinkAddress(address);
}
