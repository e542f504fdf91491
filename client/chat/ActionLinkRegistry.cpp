#include "client/chat/ActionLinkRegistry.h"

#include <algorithm>
#include <array>
#include <climits>

#include <QRegularExpression>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace chat {

namespace {

// An empty slot: no word there (it never covers a click nor moves).
constexpr int kNoWord = INT_MIN;

const QString kGap = QStringLiteral("  ");

// The anchor of a word tells the output that a click there is a link
// notice; the underline shows the user that the word can be clicked.
QTextCharFormat LinkFormat(int id) {
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(QStringLiteral("action:%1").arg(id));
    format.setFontUnderline(true);
    return format;
}

const QTextCharFormat& PlainFormat() {
    static const QTextCharFormat format = [] {
        QTextCharFormat plain;
        plain.setAnchor(false);
        plain.setAnchorHref(QString());
        plain.setFontUnderline(false);
        return plain;
    }();
    return format;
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

std::optional<int> ActionLinkRegistry::LastWordBefore(const QString& word, int position) const {
    if (word.isEmpty() || m_document == nullptr)
        return std::nullopt;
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
        return std::nullopt;
    return found.selectionStart();
}

void ActionLinkRegistry::LinkRange(const QTextCharFormat& linkFormat, int start, int end) {
    QTextCursor cursor(m_document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(linkFormat);
}

int ActionLinkRegistry::AddLinks(int kind, const QString& user, int position, int value,
                                 const QStringList& words) {
    Record record;
    {
        std::lock_guard lock(m_csActionLink);
        record.id = ++m_nActionLinkId;
    }
    record.value = value;
    record.kind = kind;
    record.user = user;
    record.linkFormat = LinkFormat(record.id);
    std::vector<ActionLinkRange> ranges;
    for (const QString& word : words) {
        if (const std::optional<int> start = LastWordBefore(word, position)) {
            const int end = *start + int(word.size());
            LinkRange(record.linkFormat, *start, end);
            ranges.push_back({word, *start, end});
        }
    }
    const int id = record.id;
    std::lock_guard lock(m_csActionLink);
    record.firstSlot = int(m_slotStarts.size());
    record.slotCount = int(ranges.size());
    for (const ActionLinkRange& range : ranges) {
        m_slotStarts.push_back(range.start);
        m_slotLengths.push_back(range.end - range.start);
        m_slotWords.push_back(range.word);
        m_slotOwners.push_back(id);
    }
    m_records.push_back(std::move(record));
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

ActionLinkRegistry::Record* ActionLinkRegistry::RecordLocked(int id) {
    const auto it =
        std::lower_bound(m_records.begin(), m_records.end(), id,
                         [](const Record& record, int wanted) { return record.id < wanted; });
    return it != m_records.end() && it->id == id ? &*it : nullptr;
}

const ActionLinkRegistry::Record* ActionLinkRegistry::RecordLocked(int id) const {
    return const_cast<ActionLinkRegistry*>(this)->RecordLocked(id);
}

ActionLink ActionLinkRegistry::LinkOfLocked(const Record& record) const {
    ActionLink link;
    link.id = record.id;
    link.value = record.value;
    link.kind = record.kind;
    link.user = record.user;
    link.target = record.target;
    for (int slot = record.firstSlot; slot < record.firstSlot + record.slotCount; ++slot) {
        const auto at = std::size_t(slot);
        if (m_slotStarts[at] != kNoWord)
            link.ranges.push_back(
                {m_slotWords[at], m_slotStarts[at], m_slotStarts[at] + m_slotLengths[at]});
    }
    return link;
}

void ActionLinkRegistry::SetWordsLocked(Record& record, std::span<const QString> words, int start) {
    const int wanted = int(words.size());
    if (wanted > record.slotCount) {
        // Room for the extra words, right after the record's own slots; the
        // later records' slots move along.
        const int grow = wanted - record.slotCount;
        const auto at = std::ptrdiff_t(record.firstSlot + record.slotCount);
        m_slotStarts.insert(m_slotStarts.begin() + at, grow, kNoWord);
        m_slotLengths.insert(m_slotLengths.begin() + at, grow, 0);
        m_slotWords.insert(m_slotWords.begin() + at, grow, QString());
        m_slotOwners.insert(m_slotOwners.begin() + at, grow, record.id);
        for (Record& later : m_records) {
            if (later.id > record.id)
                later.firstSlot += grow;
        }
        record.slotCount = wanted;
    }
    int at = start;
    for (int word = 0; word < record.slotCount; ++word) {
        const auto slot = std::size_t(record.firstSlot + word);
        if (word < wanted) {
            const QString& text = words[std::size_t(word)];
            m_slotStarts[slot] = at;
            m_slotLengths[slot] = int(text.size());
            m_slotWords[slot] = text;
            at += int(text.size() + kGap.size());
        } else {
            m_slotStarts[slot] = kNoWord;
            m_slotLengths[slot] = 0;
            m_slotWords[slot] = QString();
        }
    }
}

void ActionLinkRegistry::MoveWordsFromLocked(int from, int shift) {
    // Kept branch-free, so that it runs through the array in wide steps.
    for (int& start : m_slotStarts)
        start += start >= from ? shift : 0;
}

bool ActionLinkRegistry::ReplaceLinks(int kind, const QString& user, int id, const QString& word1,
                                      const QString& word2, const QString& target) {
    std::lock_guard lock(m_csActionLink);
    Record* record = RecordLocked(id);
    if (record == nullptr || record->kind != kind || record->user != user)
        return false;
    // The words go with the span, so their link effect needs no undoing.
    int spanStart = INT_MAX;
    int spanEnd = INT_MIN;
    for (int slot = record->firstSlot; slot < record->firstSlot + record->slotCount; ++slot) {
        const auto at = std::size_t(slot);
        if (m_slotStarts[at] == kNoWord)
            continue;
        spanStart = std::min(spanStart, m_slotStarts[at]);
        spanEnd = std::max(spanEnd, m_slotStarts[at] + m_slotLengths[at]);
    }
    SetWordsLocked(*record, {}, 0);
    record->target = target;
    if (word1 == kWordOpen || word2 == kWordOpen)
        record->kind = kLinkReceivedFile;
    // A record whose words were never found has no place in the text.
    if (spanStart > spanEnd || m_document == nullptr)
        return true;

    const std::array<QString, 2> given{word1, word2};
    // No first word, no words; a second one only with a first.
    const std::span<const QString> words(given.data(),
                                         word1.isEmpty() ? 0 : (word2.isEmpty() ? 1 : 2));
    QTextCursor cursor(m_document);
    // One edit: the document lays the text out once, after it.
    cursor.beginEditBlock();
    cursor.setPosition(spanStart);
    cursor.setPosition(spanEnd, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    int inserted = 0;
    if (!words.empty()) {
        // The inserted words are where they are put, linked as they go in;
        // no search needed.
        const QTextCharFormat around = cursor.charFormat();
        if (!record->around || around != *record->around) {
            record->around = around;
            record->plainWords = around;
            record->plainWords.merge(PlainFormat());
            record->linkedWords = record->plainWords;
            record->linkedWords.merge(record->linkFormat);
        }
        const QTextCharFormat& plain = record->plainWords;
        const QTextCharFormat& linked = record->linkedWords;
        for (const QString& word : words) {
            if (inserted > 0) {
                cursor.insertText(kGap, plain);
                inserted += int(kGap.size());
            }
            cursor.insertText(word, linked);
            inserted += int(word.size());
        }
    }
    cursor.endEditBlock();
    MoveWordsFromLocked(spanEnd, inserted - (spanEnd - spanStart));
    SetWordsLocked(*record, words, spanStart);
    return true;
}

template <typename Match>
std::vector<ActionLink> ActionLinkRegistry::TakeOut(Match match) {
    std::vector<ActionLink> removed;
    std::lock_guard lock(m_csActionLink);
    if (std::none_of(m_records.begin(), m_records.end(), match))
        return removed;
    // The records that stay, with their slots closed up in the same order.
    std::vector<Record> kept;
    std::vector<int> starts;
    std::vector<int> lengths;
    std::vector<QString> words;
    std::vector<int> owners;
    for (Record& record : m_records) {
        if (match(record)) {
            removed.push_back(LinkOfLocked(record));
            continue;
        }
        const auto first = std::ptrdiff_t(record.firstSlot);
        const auto last = first + std::ptrdiff_t(record.slotCount);
        record.firstSlot = int(starts.size());
        starts.insert(starts.end(), m_slotStarts.begin() + first, m_slotStarts.begin() + last);
        lengths.insert(lengths.end(), m_slotLengths.begin() + first, m_slotLengths.begin() + last);
        words.insert(words.end(), m_slotWords.begin() + first, m_slotWords.begin() + last);
        owners.insert(owners.end(), m_slotOwners.begin() + first, m_slotOwners.begin() + last);
        kept.push_back(std::move(record));
    }
    m_records = std::move(kept);
    m_slotStarts = std::move(starts);
    m_slotLengths = std::move(lengths);
    m_slotWords = std::move(words);
    m_slotOwners = std::move(owners);
    return removed;
}

void ActionLinkRegistry::Discard(const std::vector<ActionLink>& removed) {
    for (const ActionLink& link : removed)
        ClearLinkFormat(link);
}

const ActionLinkRegistry::Record* ActionLinkRegistry::FirstOfKindLocked(int kind) const {
    for (const Record& record : m_records) {
        if (record.kind == kind)
            return &record;
    }
    return nullptr;
}

int ActionLinkRegistry::RemoveLinks(int kind, const QString& user) {
    QString owner = user;
    if (owner.isEmpty()) {
        std::lock_guard lock(m_csActionLink);
        const Record* first = FirstOfKindLocked(kind);
        if (first == nullptr)
            return 0;
        owner = first->user;
    }
    const std::vector<ActionLink> removed =
        TakeOut([&](const Record& link) { return link.kind == kind && link.user == owner; });
    Discard(removed);
    return int(removed.size());
}

int ActionLinkRegistry::RemoveLink(int kind, const QString& user, int id) {
    const std::vector<ActionLink> removed = TakeOut([&](const Record& link) {
        return link.kind == kind && link.user == user && link.id == id;
    });
    Discard(removed);
    return int(removed.size());
}

void ActionLinkRegistry::RemoveLinksByValue(int kind, int value) {
    Discard(TakeOut([&](const Record& link) { return link.kind == kind && link.value == value; }));
}

QString ActionLinkRegistry::TakeLinks(int kind) {
    QString owner;
    {
        std::lock_guard lock(m_csActionLink);
        const Record* first = FirstOfKindLocked(kind);
        if (first == nullptr)
            return QString();
        owner = first->user;
    }
    Discard(TakeOut([&](const Record& link) { return link.kind == kind && link.user == owner; }));
    return owner;
}

bool ActionLinkRegistry::HasLink(int kind, QString* user) const {
    std::lock_guard lock(m_csActionLink);
    const Record* first = FirstOfKindLocked(kind);
    if (first != nullptr && user != nullptr)
        *user = first->user;
    return first != nullptr;
}

QString ActionLinkRegistry::FindLink(int kind, int& id) const {
    std::lock_guard lock(m_csActionLink);
    const Record* first = FirstOfKindLocked(kind);
    if (first == nullptr)
        return QString();
    id = first->id;
    return first->user;
}

std::optional<ActionLink> ActionLinkRegistry::FindAt(int start, int end) const {
    std::lock_guard lock(m_csActionLink);
    const int* starts = m_slotStarts.data();
    const int* lengths = m_slotLengths.data();
    const auto covers = [&](std::size_t slot) {
        return int(starts[slot] + lengths[slot] >= end) & int(starts[slot] <= start) &
               int(starts[slot] != kNoWord);
    };
    // Block by block without a branch, which runs in wide steps; only the
    // block that holds a hit is searched for the first one.
    constexpr std::size_t kBlock = 64;
    const std::size_t count = m_slotStarts.size();
    for (std::size_t from = 0; from < count; from += kBlock) {
        const std::size_t to = std::min(count, from + kBlock);
        int hit = 0;
        for (std::size_t slot = from; slot < to; ++slot)
            hit |= covers(slot);
        if (hit == 0)
            continue;
        for (std::size_t slot = from; slot < to; ++slot) {
            if (covers(slot) != 0)
                return LinkOfLocked(*RecordLocked(m_slotOwners[slot]));
        }
    }
    return std::nullopt;
}

std::optional<ActionLink> ActionLinkRegistry::Find(int id) const {
    std::lock_guard lock(m_csActionLink);
    if (const Record* record = RecordLocked(id))
        return LinkOfLocked(*record);
    return std::nullopt;
}

std::vector<ActionLink> ActionLinkRegistry::Records() const {
    std::lock_guard lock(m_csActionLink);
    std::vector<ActionLink> records;
    records.reserve(m_records.size());
    for (const Record& record : m_records)
        records.push_back(LinkOfLocked(record));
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
