#include "client/chat/ActionLinkRegistry.h"

#include <algorithm>
#include <climits>

#include <QRegularExpression>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace chat {

namespace {

// The anchor of a word tells the output that a click there is a link
// notice; the underline shows the user that the word can be clicked.
QTextCharFormat LinkFormat(int id) {
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(QStringLiteral("action:%1").arg(id));
    format.setFontUnderline(true);
    return format;
}

QTextCharFormat PlainFormat() {
    QTextCharFormat format;
    format.setAnchor(false);
    format.setAnchorHref(QString());
    format.setFontUnderline(false);
    return format;
}

bool Covers(const ActionLink& link, int start, int end) {
    return std::any_of(link.ranges.begin(), link.ranges.end(), [&](const ActionLinkRange& range) {
        return range.start <= start && range.end >= end;
    });
}

}  // namespace

std::optional<QUrl> WebAddressOf(const QString& word) {
    QString text = word.trimmed();
    if (text.isEmpty() || text.contains(QRegularExpression(QStringLiteral("\\s"))))
        return std::nullopt;
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

ActionLinkRegistry::ActionLinkRegistry(QTextDocument* document) : m_document(document) {}

ActionLinkRegistry::~ActionLinkRegistry() = default;

void ActionLinkRegistry::LinkLastWordBefore(ActionLink& link, const QString& word, int position) {
    if (word.isEmpty() || m_document == nullptr)
        return;
    QTextCursor start(m_document);
    start.setPosition(std::clamp(position, 0, m_document->characterCount() - 1));
    const QTextDocument::FindFlags flags =
        QTextDocument::FindWholeWords | QTextDocument::FindBackward;
    QTextCursor found = m_document->find(word, start, flags);
    // Backwards, the document also finds a word that runs over the start;
    // only one that ends before it counts.
    while (!found.isNull() && found.selectionEnd() > position) {
        QTextCursor before(m_document);
        before.setPosition(found.selectionStart());
        found = found.selectionStart() > 0 ? m_document->find(word, before, flags) : QTextCursor();
    }
    if (found.isNull())
        return;
    LinkRange(link, word, found.selectionStart());
}

void ActionLinkRegistry::LinkRange(ActionLink& link, const QString& word, int start) {
    QTextCursor cursor(m_document);
    cursor.setPosition(start);
    cursor.setPosition(start + int(word.size()), QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(LinkFormat(link.id));
    link.ranges.push_back({word, start, start + int(word.size())});
}

int ActionLinkRegistry::AddLinks(int kind, const QString& user, int position, int value,
                                 const QStringList& words) {
    auto link = std::make_unique<ActionLink>();
    {
        std::lock_guard lock(m_csActionLink);
        link->id = ++m_nActionLinkId;
    }
    link->value = value;
    link->kind = kind;
    link->user = user;
    for (const QString& word : words)
        LinkLastWordBefore(*link, word, position);
    const int id = link->id;
    std::lock_guard lock(m_csActionLink);
    m_listActionLink.push_back(std::move(link));
    return id;
}

void ActionLinkRegistry::ClearLinkFormat(const ActionLink& link) {
    if (m_document == nullptr)
        return;
    for (const ActionLinkRange& range : link.ranges) {
        QTextCursor cursor(m_document);
        cursor.setPosition(range.start);
        cursor.setPosition(range.end, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(PlainFormat());
    }
}

bool ActionLinkRegistry::ReplaceLinks(int kind, const QString& user, int id, const QString& word1,
                                      const QString& word2, const QString& target) {
    std::lock_guard lock(m_csActionLink);
    auto it = std::find_if(m_listActionLink.begin(), m_listActionLink.end(), [&](const auto& link) {
        return link->kind == kind && link->user == user && link->id == id;
    });
    if (it == m_listActionLink.end())
        return false;
    ActionLink& link = **it;
    // The words go with the span, so their link effect needs no undoing.
    int spanStart = INT_MAX;
    int spanEnd = INT_MIN;
    for (const ActionLinkRange& range : link.ranges) {
        spanStart = std::min(spanStart, range.start);
        spanEnd = std::max(spanEnd, range.end);
    }
    link.ranges.clear();
    link.target = target;
    if (word1 == kWordOpen || word2 == kWordOpen)
        link.kind = kLinkReceivedFile;
    // A record whose words were never found has no place in the text.
    if (spanStart > spanEnd || m_document == nullptr)
        return true;

    QTextCursor cursor(m_document);
    // One edit: the document lays the text out once, after it.
    cursor.beginEditBlock();
    cursor.setPosition(spanStart);
    cursor.setPosition(spanEnd, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    QString inserted;
    if (!word1.isEmpty()) {
        // The inserted words are where they are put, linked as they go in;
        // no search needed.
        QTextCharFormat plain = cursor.charFormat();
        plain.merge(PlainFormat());
        QTextCharFormat linked = plain;
        linked.merge(LinkFormat(link.id));
        cursor.insertText(word1, linked);
        link.ranges.push_back({word1, spanStart, spanStart + int(word1.size())});
        inserted = word1;
        if (!word2.isEmpty()) {
            cursor.insertText(QStringLiteral("  "), plain);
            const int start = spanStart + int(word1.size()) + 2;
            cursor.insertText(word2, linked);
            link.ranges.push_back({word2, start, start + int(word2.size())});
            inserted += QStringLiteral("  ") + word2;
        }
    }
    cursor.endEditBlock();
    const int shift = int(inserted.size()) - (spanEnd - spanStart);
    for (const auto& other : m_listActionLink) {
        if (other.get() == &link)
            continue;
        for (ActionLinkRange& range : other->ranges) {
            if (range.start >= spanEnd) {
                range.start += shift;
                range.end += shift;
            }
        }
    }
    return true;
}

template <typename Match>
std::vector<std::unique_ptr<ActionLink>> ActionLinkRegistry::TakeOut(Match match) {
    std::vector<std::unique_ptr<ActionLink>> removed;
    std::lock_guard lock(m_csActionLink);
    for (auto it = m_listActionLink.begin(); it != m_listActionLink.end();) {
        if (match(**it)) {
            removed.push_back(std::move(*it));
            it = m_listActionLink.erase(it);
        } else {
            ++it;
        }
    }
    return removed;
}

void ActionLinkRegistry::Discard(std::vector<std::unique_ptr<ActionLink>> removed) {
    for (const auto& link : removed)
        ClearLinkFormat(*link);
}

const ActionLink* ActionLinkRegistry::FirstOfKindLocked(int kind) const {
    for (const auto& link : m_listActionLink) {
        if (link->kind == kind)
            return link.get();
    }
    return nullptr;
}

int ActionLinkRegistry::RemoveLinks(int kind, const QString& user) {
    QString owner = user;
    if (owner.isEmpty()) {
        std::lock_guard lock(m_csActionLink);
        const ActionLink* first = FirstOfKindLocked(kind);
        if (first == nullptr)
            return 0;
        owner = first->user;
    }
    auto removed =
        TakeOut([&](const ActionLink& link) { return link.kind == kind && link.user == owner; });
    const int count = int(removed.size());
    Discard(std::move(removed));
    return count;
}

int ActionLinkRegistry::RemoveLink(int kind, const QString& user, int id) {
    auto removed = TakeOut([&](const ActionLink& link) {
        return link.kind == kind && link.user == user && link.id == id;
    });
    const int count = int(removed.size());
    Discard(std::move(removed));
    return count;
}

void ActionLinkRegistry::RemoveLinksByValue(int kind, int value) {
    Discard(
        TakeOut([&](const ActionLink& link) { return link.kind == kind && link.value == value; }));
}

QString ActionLinkRegistry::TakeLinks(int kind) {
    QString owner;
    {
        std::lock_guard lock(m_csActionLink);
        const ActionLink* first = FirstOfKindLocked(kind);
        if (first == nullptr)
            return QString();
        owner = first->user;
    }
    Discard(
        TakeOut([&](const ActionLink& link) { return link.kind == kind && link.user == owner; }));
    return owner;
}

bool ActionLinkRegistry::HasLink(int kind, QString* user) const {
    std::lock_guard lock(m_csActionLink);
    const ActionLink* first = FirstOfKindLocked(kind);
    if (first != nullptr && user != nullptr)
        *user = first->user;
    return first != nullptr;
}

QString ActionLinkRegistry::FindLink(int kind, int& id) const {
    std::lock_guard lock(m_csActionLink);
    const ActionLink* first = FirstOfKindLocked(kind);
    if (first == nullptr)
        return QString();
    id = first->id;
    return first->user;
}

std::optional<ActionLink> ActionLinkRegistry::FindAt(int start, int end) const {
    std::lock_guard lock(m_csActionLink);
    for (const auto& link : m_listActionLink) {
        if (Covers(*link, start, end))
            return *link;
    }
    return std::nullopt;
}

std::optional<ActionLink> ActionLinkRegistry::Find(int id) const {
    std::lock_guard lock(m_csActionLink);
    for (const auto& link : m_listActionLink) {
        if (link->id == id)
            return *link;
    }
    return std::nullopt;
}

std::vector<ActionLink> ActionLinkRegistry::Records() const {
    std::lock_guard lock(m_csActionLink);
    std::vector<ActionLink> records;
    records.reserve(m_listActionLink.size());
    for (const auto& link : m_listActionLink)
        records.push_back(*link);
    return records;
}

ActionLinkAction ActionLinkRegistry::ActionOf(const QString& word, int kind) {
    using A = ActionLinkAction;
    if (word == kWordCancel) {
        switch (kind) {
            case kLinkMyVideoCall:
                return A::StopVideoCall;
            case kLinkMyVoiceCall:
                return A::StopVoiceCall;
            case kLinkMyRemoteControl:
                return A::StopRemoteControl;
            case kLinkOfferedFile:
                return A::EndOfferedFile;
            case kLinkReceivingFile:
                return A::EndReceivingFile;
            default:
                return A::None;
        }
    }
    if (word == kWordAccept) {
        switch (kind) {
            case kLinkIncomingRemoteControl:
                return A::AcceptRemoteControl;
            case kLinkReceivingFile:
                return A::AcceptFile;
            default:
                return A::AcceptCall;
        }
    }
    if (word == kWordRefuse) {
        switch (kind) {
            case kLinkIncomingRemoteControl:
                return A::RefuseRemoteControl;
            case kLinkReceivingFile:
                return A::RefuseFile;
            case kLinkIncomingVideoCall:
                return A::RefuseVideoCall;
            case kLinkIncomingVoiceCall:
                return A::RefuseVoiceCall;
            default:
                return A::None;
        }
    }
    if (word == kWordSaveAs)
        return kind == kLinkReceivingFile ? A::SaveFileAs : A::None;
    if (word == kWordOpen)
        return A::OpenTarget;
    if (word == kWordCancelAll)
        return kind == kLinkOfferedFile ? A::CancelBatch : A::None;
    if (word == kWordAcceptAll)
        return kind == kLinkReceivingFile ? A::AcceptBatch : A::None;
    if (word == kWordRefuseAll)
        return kind == kLinkReceivingFile ? A::RefuseBatch : A::None;
    return A::None;
}

ActionKeyAction ActionLinkRegistry::CtrlYAction() const {
    if (HasLink(kLinkIncomingVideoCall))
        return ActionKeyAction::AcceptVideoCall;
    if (HasLink(kLinkIncomingVoiceCall))
        return ActionKeyAction::AcceptVoiceCall;
    if (HasLink(kLinkIncomingRemoteControl))
        return ActionKeyAction::AcceptRemoteControl;
    return ActionKeyAction::None;
}

ActionKeyAction ActionLinkRegistry::CtrlNAction() const {
    if (HasLink(kLinkMyVideoCall) || HasLink(kLinkIncomingVideoCall))
        return ActionKeyAction::StopVideoCall;
    if (HasLink(kLinkMyVoiceCall) || HasLink(kLinkIncomingVoiceCall))
        return ActionKeyAction::StopVoiceCall;
    if (HasLink(kLinkMyRemoteControl) || HasLink(kLinkIncomingRemoteControl))
        return ActionKeyAction::StopRemoteControl;
    return ActionKeyAction::None;
}

}  // namespace chat
