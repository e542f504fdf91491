#pragma once
// The questions a chat asks inside its own text: a file offer, a call or a
// remote-control request is written into the output followed by words such
// as "수락" or "취소" that answer it when clicked. The registry keeps one
// record per pending question with the positions of its words, makes the
// words anchors of the output's document, rewrites them in place and takes
// the anchor off again when the question is answered or withdrawn (the
// words then stay as plain text).
//
// Records keep their creation order and their ids are never reused. The
// registry also says what a click on a word or the keys Ctrl+Y / Ctrl+N
// mean for the pending questions.
//
// User-interface thread only (the document belongs to it); the list lock
// guards the list alone, the document changes happen outside it.

#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QUrl>

class QTextDocument;

namespace chat {

// What the question of a record is.
enum ActionLinkKind : int {
    kLinkMyVideoCall = 1,
    kLinkMyVoiceCall = 2,
    kLinkIncomingVideoCall = 3,
    kLinkIncomingVoiceCall = 4,
    kLinkMyRemoteControl = 5,
    kLinkIncomingRemoteControl = 6,
    kLinkOfferedFile = 9,
    kLinkReceivingFile = 10,
    kLinkReceivedFile = 11,
};

// The answer words, compared exactly.
inline const QString kWordAccept = QStringLiteral("수락");
inline const QString kWordRefuse = QStringLiteral("거절");
inline const QString kWordCancel = QStringLiteral("취소");
inline const QString kWordSaveAs = QStringLiteral("다른 이름으로 저장");
inline const QString kWordOpen = QStringLiteral("열기");
inline const QString kWordAcceptAll = QStringLiteral("모두 수락");
inline const QString kWordRefuseAll = QStringLiteral("모두 거절");
inline const QString kWordCancelAll = QStringLiteral("모두 취소");

struct ActionLinkRange {
    QString word;
    int start = 0;
    int end = 0;
};

struct ActionLink {
    int id = 0;
    // -1, or the batch id of a link that answers a whole offer.
    int value = -1;
    int kind = 0;
    // The peer; for a batch link the batch id in decimal.
    QString user;
    std::vector<ActionLinkRange> ranges;
    // The folder "열기" opens (kind 11).
    QString target;
};

// What a click on a word of a record asks for.
enum class ActionLinkAction {
    None,
    StopVideoCall,
    StopVoiceCall,
    StopRemoteControl,
    EndOfferedFile,
    EndReceivingFile,
    AcceptRemoteControl,
    AcceptFile,
    // Accepts the call the call manager holds for this chat, or withdraws
    // the prompt of the record's kind when it holds none.
    AcceptCall,
    RefuseRemoteControl,
    RefuseFile,
    RefuseVideoCall,
    RefuseVoiceCall,
    SaveFileAs,
    OpenTarget,
    CancelBatch,
    AcceptBatch,
    RefuseBatch,
};

// What Ctrl+Y or Ctrl+N answers; the oldest kind in the order of the keys'
// preference wins.
enum class ActionKeyAction {
    None,
    AcceptVideoCall,
    AcceptVoiceCall,
    AcceptRemoteControl,
    StopVideoCall,
    StopVoiceCall,
    StopRemoteControl,
};

// The web page a word of chat text names: an http or https URL with a host,
// or an address beginning "www." (taken as http); nothing for any other
// word or scheme, so text from a peer can open nothing else.
std::optional<QUrl> WebAddressOf(const QString& word);

class ActionLinkRegistry {
public:
    // The document is the chat output's; not owned, it outlives the
    // registry.
    explicit ActionLinkRegistry(QTextDocument* document);
    ~ActionLinkRegistry();
    ActionLinkRegistry(const ActionLinkRegistry&) = delete;
    ActionLinkRegistry& operator=(const ActionLinkRegistry&) = delete;

    // A new record whose words (empty ones skipped) are the last whole-word
    // occurrences before `position`; a word not found stays plain. The id.
    int AddLinks(int kind, const QString& user, int position, int value, const QStringList& words);
    // Rewrites the words of one record in place: the span from its first to
    // its last word goes, word1 ("  " word2) comes in its place and is
    // linked; later records move by the change of length. "열기" makes the
    // record kind 11. False when there is no such record.
    bool ReplaceLinks(int kind, const QString& user, int id, const QString& word1,
                      const QString& word2, const QString& target);
    // The records of a kind and peer (an empty peer: the first record's of
    // that kind); the count removed.
    int RemoveLinks(int kind, const QString& user);
    int RemoveLink(int kind, const QString& user, int id);
    void RemoveLinksByValue(int kind, int value);
    // Removes the records of a kind that belong to the first one's user;
    // that user, "" when there was none.
    QString TakeLinks(int kind);
    bool HasLink(int kind, QString* user = nullptr) const;
    // The first record of the kind: its user, and its id in `id`; "" when
    // none.
    QString FindLink(int kind, int& id) const;
    // The first record with a word covering [start, end].
    std::optional<ActionLink> FindAt(int start, int end) const;
    std::optional<ActionLink> Find(int id) const;
    std::vector<ActionLink> Records() const;

    // What a click on `word` of a record of `kind` asks for.
    static ActionLinkAction ActionOf(const QString& word, int kind);
    ActionKeyAction CtrlYAction() const;
    ActionKeyAction CtrlNAction() const;

private:
    // A record apart from the places of its words, which are kept in flat
    // arrays (one slot per word, the records' slots in their order): moving
    // every later word after a rewrite is one pass over an array of
    // numbers, and a click looks up the slots in the same order.
    struct Record {
        int id = 0;
        int value = -1;
        int kind = 0;
        QString user;
        QString target;
        // The anchor and underline its words take.
        QTextCharFormat linkFormat;
        // The format around its words at their last rewrite, and the formats
        // the words and the gap between them took from it: kept, so that the
        // next rewrite in the same place builds and looks up no new ones.
        std::optional<QTextCharFormat> around;
        QTextCharFormat plainWords;
        QTextCharFormat linkedWords;
        // Its slots: [firstSlot, firstSlot + slotCount); unused ones are empty.
        int firstSlot = 0;
        int slotCount = 0;
    };

    // The place of the last whole-word occurrence of `word` ending at or
    // before `position`; none when there is no such word.
    std::optional<int> LastWordBefore(const QString& word, int position) const;
    void LinkRange(const QTextCharFormat& linkFormat, int start, int end);
    void ClearLinkFormat(const ActionLink& link);
    Record* RecordLocked(int id);
    const Record* RecordLocked(int id) const;
    ActionLink LinkOfLocked(const Record& record) const;
    // Writes the words from `start`, each followed by two spaces but the
    // last, into the record's slots (making room for more when needed).
    void SetWordsLocked(Record& record, std::span<const QString> words, int start);
    void MoveWordsFromLocked(int from, int shift);
    template <typename Match>
    std::vector<ActionLink> TakeOut(Match match);
    void Discard(const std::vector<ActionLink>& removed);
    const Record* FirstOfKindLocked(int kind) const;

    QTextDocument* m_document;
    mutable std::recursive_mutex m_csActionLink;
    int m_nActionLinkId = 0;
    // In creation order, which is the order of their ids.
    std::vector<Record> m_records;
    std::vector<int> m_slotStarts;
    std::vector<int> m_slotLengths;
    std::vector<QString> m_slotWords;
    // The id of the record a slot belongs to.
    std::vector<int> m_slotOwners;
};

}  // namespace chat
