#include "controls/CReadOnlyRichEditCtrl.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QList>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include "platform/UrlOpener.h"

namespace {

// Marks on the links that automatic URL detection made, with what the text
// looked like before, so they can be taken off again.
constexpr int kAutoLinkProperty = QTextFormat::UserProperty + 1;
constexpr int kSavedForegroundProperty = QTextFormat::UserProperty + 2;
constexpr int kSavedUnderlineProperty = QTextFormat::UserProperty + 3;

bool isCtrlAOrC(const QKeyEvent& e) {
    return (e.modifiers() & Qt::ControlModifier) != 0 &&
           (e.key() == Qt::Key_A || e.key() == Qt::Key_C);
}

struct Run {
    int start;
    int end;
    QTextCharFormat format;
};

// The runs of characters in [start, end), each with its format.
QList<Run> runsIn(const QTextDocument& document, int start, int end) {
    QList<Run> runs;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int runStart = std::max(start, fragment.position());
            const int runEnd = std::min(end, fragment.position() + fragment.length());
            if (runStart < runEnd)
                runs.append({runStart, runEnd, fragment.charFormat()});
        }
    }
    return runs;
}

void setRunFormat(QTextCursor& cursor, const Run& run) {
    cursor.setPosition(run.start);
    cursor.setPosition(run.end, QTextCursor::KeepAnchor);
    cursor.setCharFormat(run.format);
}

// Characters that may stand unencoded in an address; Korean text right
// after an address is not part of it.
const QRegularExpression& webAddressPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("\\bhttps?://[A-Za-z0-9\\-._~:/?#\\[\\]@!$&'()*+,;=%]+"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Sentence punctuation after an address is not part of it; nor is a
// closing bracket that nothing in the address opened.
qsizetype addressLength(QStringView address) {
    qsizetype length = address.size();
    while (length > 0) {
        const QChar last = address[length - 1];
        const QStringView kept = address.left(length);
        if (QStringView(u".,;:!?'").contains(last) ||
            (last == u')' && kept.count(u'(') < kept.count(u')'))) {
            --length;
            continue;
        }
        break;
    }
    return length;
}

}  // namespace

CReadOnlyRichEditCtrl::CReadOnlyRichEditCtrl(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setAcceptDrops(false);
    // Nothing here is typed, so nothing is undone; shown texts and their
    // links would only pile up.
    document()->setUndoRedoEnabled(false);
    connect(document(), &QTextDocument::contentsChange, this,
            &CReadOnlyRichEditCtrl::OnContentsChange);
}

CReadOnlyRichEditCtrl::~CReadOnlyRichEditCtrl() = default;

bool CReadOnlyRichEditCtrl::OnCommand(int id) {
    switch (id) {
        case kCommandCopy:
            copy();
            return true;
        case kCommandSelectAll:
            selectAll();
            ensureCursorVisible();
            return true;
    }
    return false;
}

platform::RtfReadResult CReadOnlyRichEditCtrl::ShowRtf(const QByteArray& rtf) {
    clear();
    QTextCursor cursor(document());
    const platform::RtfReadResult result = platform::RtfReader().insert(rtf, cursor);
    if (!result.ok)
        clear();
    setTextCursor(QTextCursor(document()));
    return result;
}

void CReadOnlyRichEditCtrl::SetAutoUrlDetect(bool on) {
    if (on == m_bAutoUrlDetect)
        return;
    m_bAutoUrlDetect = on;
    m_pendingMarks = std::nullopt;
    if (on)
        MarkWebAddresses(0, document()->characterCount());
    else
        UnmarkWebAddresses(0, document()->characterCount());
}

QMenu* CReadOnlyRichEditCtrl::CreateContextMenu() const {
    auto* menu = new QMenu;
    menu->setObjectName(kContextMenuName);
    menu->addAction(QStringLiteral("복사(&C)\tCtrl+C"))->setData(kCommandCopy);
    menu->addSeparator();
    menu->addAction(QStringLiteral("모두 선택(&S)\tCtrl+A"))->setData(kCommandSelectAll);
    return menu;
}

bool CReadOnlyRichEditCtrl::IsWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

void CReadOnlyRichEditCtrl::keyPressEvent(QKeyEvent* e) {
    // By key code, so Caps Lock and the letter's case do not matter.
    if (isCtrlAOrC(*e)) {
        OnCommand(e->key() == Qt::Key_A ? kCommandSelectAll : kCommandCopy);
        e->accept();
        return;
    }
    QTextEdit::keyPressEvent(e);
}

void CReadOnlyRichEditCtrl::mousePressEvent(QMouseEvent* e) {
    QTextEdit::mousePressEvent(e);
    m_pressedLink = std::nullopt;
    if (e->button() == Qt::LeftButton)
        m_pressedLink = TextRangeAt(e->position().toPoint());
}

void CReadOnlyRichEditCtrl::mouseReleaseEvent(QMouseEvent* e) {
    QTextEdit::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    const std::optional<TextRange> pressed = std::exchange(m_pressedLink, std::nullopt);
    if (pressed && TextRangeAt(e->position().toPoint()) == pressed)
        OpenLink(*pressed);
}

void CReadOnlyRichEditCtrl::mouseMoveEvent(QMouseEvent* e) {
    QTextEdit::mouseMoveEvent(e);
    if (!m_bShowingMenu) {
        viewport()->setCursor(TextRangeAt(e->position().toPoint()) ? Qt::PointingHandCursor
                                                                   : Qt::IBeamCursor);
    }
}

void CReadOnlyRichEditCtrl::contextMenuEvent(QContextMenuEvent* e) {
    ShowContextMenu(e->globalPos());
    e->accept();
}

bool CReadOnlyRichEditCtrl::canInsertFromMimeData(const QMimeData*) const {
    return false;
}

void CReadOnlyRichEditCtrl::insertFromMimeData(const QMimeData*) {}

std::optional<CReadOnlyRichEditCtrl::TextRange> CReadOnlyRichEditCtrl::TextRangeAt(
    const QPoint& viewportPos) const {
    const QPointF contentsPos = QPointF(viewportPos) + QPointF(horizontalScrollBar()->value(),
                                                               verticalScrollBar()->value());
    const int position = document()->documentLayout()->hitTest(contentsPos, Qt::ExactHit);
    if (position < 0)
        return std::nullopt;
    const QTextBlock block = document()->findBlock(position);
    QList<QTextFragment> fragments;
    qsizetype hit = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (position >= fragment.position() && position < fragment.position() + fragment.length())
            hit = fragments.size();
        fragments.append(fragment);
    }
    if (hit < 0 || !fragments[hit].charFormat().isAnchor())
        return std::nullopt;
    // A link is the run of neighbouring characters with the same target.
    const QString href = fragments[hit].charFormat().anchorHref();
    const auto sameLink = [&](qsizetype i) {
        const QTextCharFormat format = fragments[i].charFormat();
        return format.isAnchor() && format.anchorHref() == href;
    };
    qsizetype first = hit;
    qsizetype last = hit;
    while (first > 0 && sameLink(first - 1))
        --first;
    while (last + 1 < fragments.size() && sameLink(last + 1))
        ++last;
    return TextRange{fragments[first].position(),
                     fragments[last].position() + fragments[last].length()};
}

// Opens what the link shows, and only a web address: never a program or a
// local file, whatever the text or its target say.
void CReadOnlyRichEditCtrl::OpenLink(const TextRange& link) {
    QTextCursor cursor(document());
    cursor.setPosition(link.start);
    cursor.setPosition(link.end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    const QString text = cursor.selectedText();
    if (!text.isEmpty() && IsWebAddress(text))
        platform::UrlOpener::current().openUrl(QUrl(text, QUrl::StrictMode));
}

void CReadOnlyRichEditCtrl::ShowContextMenu(const QPoint& globalPos) {
    const QPointer<CReadOnlyRichEditCtrl> self(this);
    const std::unique_ptr<QMenu> menu(CreateContextMenu());
    const QCursor before = viewport()->cursor();
    m_bShowingMenu = true;
    viewport()->setCursor(Qt::ArrowCursor);
    const QAction* chosen = menu->exec(globalPos);
    if (self.isNull())
        return;
    m_bShowingMenu = false;
    viewport()->setCursor(before);
    if (chosen != nullptr)
        OnCommand(chosen->data().toInt());
}

// Links are marked after the change has finished, not inside the
// document's notification of it; until then the changed range follows the
// further changes.
void CReadOnlyRichEditCtrl::OnContentsChange(int position, int charsRemoved, int charsAdded) {
    if (!m_bAutoUrlDetect || m_bMarkingLinks)
        return;
    if (m_pendingMarks) {
        const int shift = charsAdded - charsRemoved;
        int& from = m_pendingMarks->start;
        int& to = m_pendingMarks->end;
        if (from > position)
            from = std::max(position, from + shift);
        if (to > position)
            to = std::max(position, to + shift);
        from = std::min(from, position);
        to = std::max(to, position + charsAdded);
        return;
    }
    m_pendingMarks = TextRange{position, position + charsAdded};
    QMetaObject::invokeMethod(
        this,
        [this] {
            const std::optional<TextRange> range = std::exchange(m_pendingMarks, std::nullopt);
            if (m_bAutoUrlDetect && range)
                MarkWebAddresses(range->start, range->end);
        },
        Qt::QueuedConnection);
}

// Addresses never span paragraphs, so the paragraphs of [from, to) are
// looked at again whole.
void CReadOnlyRichEditCtrl::MarkWebAddresses(int from, int to) {
    const QTextBlock first = document()->findBlock(std::max(0, from));
    const QTextBlock last =
        document()->findBlock(std::clamp(to, 0, document()->characterCount() - 1));
    if (!first.isValid())
        return;
    from = first.position();
    to = last.isValid() ? last.position() + last.length() : document()->characterCount();
    m_bMarkingLinks = true;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    UnmarkWebAddresses(from, to);
    const QColor linkColor = palette().color(QPalette::Link);
    for (QTextBlock block = first; block.isValid() && block.position() < to; block = block.next()) {
        const QString text = block.text();
        auto matches = webAddressPattern().globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const qsizetype length = addressLength(match.capturedView());
            const int start = block.position() + int(match.capturedStart());
            const QList<Run> runs = runsIn(*document(), start, start + int(length));
            // Text that is a link already keeps its own.
            if (std::any_of(runs.begin(), runs.end(),
                            [](const Run& run) { return run.format.isAnchor(); }))
                continue;
            const QString address = text.mid(match.capturedStart(), length);
            for (Run run : runs) {
                if (run.format.hasProperty(QTextFormat::ForegroundBrush))
                    run.format.setProperty(kSavedForegroundProperty, run.format.foreground());
                if (run.format.hasProperty(QTextFormat::TextUnderlineStyle))
                    run.format.setProperty(kSavedUnderlineProperty,
                                           run.format.property(QTextFormat::TextUnderlineStyle));
                run.format.setProperty(kAutoLinkProperty, true);
                run.format.setAnchor(true);
                run.format.setAnchorHref(address);
                run.format.setFontUnderline(true);
                run.format.setForeground(linkColor);
                setRunFormat(cursor, run);
            }
        }
    }
    cursor.endEditBlock();
    m_bMarkingLinks = false;
}

void CReadOnlyRichEditCtrl::UnmarkWebAddresses(int from, int to) {
    const bool wasMarking = std::exchange(m_bMarkingLinks, true);
    QList<Run> marked;
    for (const Run& run : runsIn(*document(), from, to)) {
        if (run.format.boolProperty(kAutoLinkProperty))
            marked.append(run);
    }
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (Run run : marked) {
        QTextCharFormat& f = run.format;
        f.clearProperty(QTextFormat::IsAnchor);
        f.clearProperty(QTextFormat::AnchorHref);
        f.clearProperty(QTextFormat::ForegroundBrush);
        f.clearProperty(QTextFormat::TextUnderlineStyle);
        if (f.hasProperty(kSavedForegroundProperty))
            f.setProperty(QTextFormat::ForegroundBrush, f.property(kSavedForegroundProperty));
        if (f.hasProperty(kSavedUnderlineProperty))
            f.setProperty(QTextFormat::TextUnderlineStyle, f.property(kSavedUnderlineProperty));
        f.clearProperty(kAutoLinkProperty);
        f.clearProperty(kSavedForegroundProperty);
        f.clearProperty(kSavedUnderlineProperty);
        setRunFormat(cursor, run);
    }
    cursor.endEditBlock();
    m_bMarkingLinks = wasMarking;
}
