#include "client/chat/COutputChatEditView.h"

#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ChatConstants.h"
#include "client/chat/WhisperFrame.h"
#include "client/chat/WhisperMessageDisplay.h"
#include "controls/ChatInputServices.h"
#include "core/CMyInfo_.h"
#include "platform/rtf/RtfReader.h"
#include "platform/FolderWalk.h"
#include "platform/rtf/RtfWriter.h"

namespace {

// The anchor that holds `position` (the character after it), with the
// fragments of the same anchor either side.
std::optional<COutputChatEditView::LinkRange> anchorRangeAt(const QTextDocument& document,
                                                            int position) {
    const QTextBlock block = document.findBlock(position);
    std::vector<QTextFragment> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        fragments.push_back(it.fragment());
    const auto hrefOf = [&](std::size_t index) {
        const QTextCharFormat format = fragments[index].charFormat();
        return format.isAnchor() ? format.anchorHref() : QString();
    };
    for (std::size_t index = 0; index < fragments.size(); ++index) {
        const QTextFragment& fragment = fragments[index];
        if (position < fragment.position() || position >= fragment.position() + fragment.length())
            continue;
        const QString href = hrefOf(index);
        if (href.isEmpty())
            return std::nullopt;
        std::size_t first = index;
        while (first > 0 && hrefOf(first - 1) == href)
            --first;
        std::size_t last = index;
        while (last + 1 < fragments.size() && hrefOf(last + 1) == href)
            ++last;
        return COutputChatEditView::LinkRange{
            fragments[first].position(), fragments[last].position() + fragments[last].length()};
    }
    return std::nullopt;
}

// The word between spaces that holds `position`, as a web address.
std::optional<COutputChatEditView::LinkRange> webAddressAt(const QTextDocument& document,
                                                           int position) {
    const QTextBlock block = document.findBlock(position);
    const QString text = block.text();
    const int at = position - block.position();
    if (at < 0 || at >= text.size() || text.at(at).isSpace())
        return std::nullopt;
    int from = at;
    while (from > 0 && !text.at(from - 1).isSpace())
        --from;
    int to = at;
    while (to < text.size() && !text.at(to).isSpace())
        ++to;
    // Closing punctuation belongs to the sentence, not to the address.
    static const QString trailing = QStringLiteral(".,;:!?)]}>\"'");
    while (to > from && trailing.contains(text.at(to - 1)))
        --to;
    if (to <= at || !chat::WebAddressOf(text.mid(from, to - from)))
        return std::nullopt;
    return COutputChatEditView::LinkRange{block.position() + from, block.position() + to};
}

bool isCtrlOnly(const QKeyEvent* key) {
    return (key->modifiers() & Qt::ControlModifier) &&
           !(key->modifiers() & (Qt::AltModifier | Qt::MetaModifier));
}

bool isOwnKey(const QKeyEvent* key) {
    return isCtrlOnly(key) && (key->key() == Qt::Key_C || key->key() == Qt::Key_A);
}

}  // namespace

COutputChatEditView::COutputChatEditView(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    // The chat only ever writes into the conversation; an undo history would
    // keep all of it a second time and slow every rewrite of answer words.
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                            Qt::LinksAccessibleByMouse);
    setAcceptDrops(true);
}

COutputChatEditView::~COutputChatEditView() = default;

void COutputChatEditView::SetFrame(CWhisperFrameWnd* frame) {
    m_pFrame = frame;
}

bool COutputChatEditView::InsertRtf(const QByteArray& rtf) {
    QTextCursor cursor = textCursor();
    const platform::RtfReader reader(chat::PeerRtfLimits());
    const platform::RtfReadResult result = reader.insert(rtf, cursor);
    if (result.ok)
        setTextCursor(cursor);
    return result.ok;
}

void COutputChatEditView::InsertText(const QString& text) {
    QTextCursor cursor = textCursor();
    cursor.insertText(chat::DocumentText(text));
    setTextCursor(cursor);
}

QByteArray COutputChatEditView::GetRtfText() const {
    return platform::RtfWriter::write(*document());
}

std::unique_ptr<QMenu> COutputChatEditView::CreateContextMenu() {
    auto menu = std::make_unique<QMenu>(window());
    QAction* copyAction = menu->addAction(QStringLiteral("복사"));
    copyAction->setData(chat::kOutputCopyCommand);
    connect(copyAction, &QAction::triggered, this, [this] { CopySelection(); });
    menu->addSeparator();
    QAction* selectAll = menu->addAction(QStringLiteral("모두 선택"));
    selectAll->setData(chat::kOutputSelectAllCommand);
    connect(selectAll, &QAction::triggered, this, [this] { SelectAllShown(); });
    return menu;
}

void COutputChatEditView::CopySelection() {
    copy();
}

void COutputChatEditView::SelectAllShown() {
    selectAll();
}

bool COutputChatEditView::OnCommand(int commandId) {
    switch (commandId) {
        case chat::kOutputCopyCommand:
        case chat::kEditCopyCommand:
            CopySelection();
            return true;
        case chat::kOutputSelectAllCommand:
            SelectAllShown();
            return true;
        default:
            return false;
    }
}

bool COutputChatEditView::event(QEvent* event) {
    // Ctrl+C and Ctrl+A belong to the output itself, whatever shortcuts the
    // chat view or the frame have for them.
    if (event->type() == QEvent::ShortcutOverride && isOwnKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void COutputChatEditView::keyPressEvent(QKeyEvent* event) {
    if (isOwnKey(event)) {
        if (event->key() == Qt::Key_C)
            CopySelection();
        else
            SelectAllShown();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void COutputChatEditView::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    menu->exec(event->globalPos());
    event->accept();
}

void COutputChatEditView::dragEnterEvent(QDragEnterEvent* event) {
    if (platform::FolderWalk::LocalPaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void COutputChatEditView::dragMoveEvent(QDragMoveEvent* event) {
    if (platform::FolderWalk::LocalPaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void COutputChatEditView::dropEvent(QDropEvent* event) {
    // Never into the text: a drop is an offer of files to the others.
    event->acceptProposedAction();
    const QStringList paths = platform::FolderWalk::LocalPaths(event->mimeData());
    if (paths.isEmpty() || m_pFrame == nullptr)
        return;
    QStringList recipients = m_pFrame->GetParticipants();
    recipients.removeOne(CMyInfo_::GetUserId());
    auto* view = dynamic_cast<ChatInputOwner*>(m_pFrame->GetWhisperView());
    if (view != nullptr)
        view->SendDroppedFiles(recipients, paths);
}

std::optional<COutputChatEditView::LinkRange> COutputChatEditView::LinkAt(
    const QPoint& viewportPoint) const {
    const QPoint documentPoint =
        viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int position = document()->documentLayout()->hitTest(documentPoint, Qt::ExactHit);
    if (position < 0)
        return std::nullopt;
    // The hit is the nearer edge of a character: the one clicked lies after
    // it when the point is right of the edge, else before it.
    QTextCursor edge(document());
    edge.setPosition(position);
    const int character = viewportPoint.x() >= cursorRect(edge).left() ? position : position - 1;
    if (character < 0)
        return std::nullopt;
    if (auto anchor = anchorRangeAt(*document(), character))
        return anchor;
    if (auto address = webAddressAt(*document(), character))
        return address;
    return std::nullopt;
}

void COutputChatEditView::mousePressEvent(QMouseEvent* event) {
    QTextEdit::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !m_linkHandler)
        return;
    if (const auto link = LinkAt(event->position().toPoint()))
        m_linkHandler(link->start, link->end);
}
