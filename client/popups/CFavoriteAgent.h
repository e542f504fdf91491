#pragma once
// The user's web favourites: pairs of a title and an address kept in
// "favorite.txt" in the user data folder, one a line ("<title>\t<address>",
// code page 949). An agent reads the file when it is made and writes it only
// through Save; agents are short-lived, so the file is the shared state and
// the last writer wins. Adding keeps titles and addresses unique (exact,
// case-sensitive comparison); loading takes the file as it is.
//
// Threads: the user-interface thread uses it; one re-entrant lock makes each
// operation atomic.

#include <mutex>

#include <QList>
#include <QString>

struct _tagFavoriteItem {
    QString m_strTitle;
    QString m_strUrl;

    bool operator==(const _tagFavoriteItem&) const = default;
};

class CFavoriteAgent {
public:
    static constexpr const char* kFileName = "favorite.txt";

    // Loads the favourites file.
    CFavoriteAgent();
    virtual ~CFavoriteAgent();
    CFavoriteAgent(const CFavoriteAgent&) = delete;
    CFavoriteAgent& operator=(const CFavoriteAgent&) = delete;

    static QString GetFavoriteFilePath();
    // The favourite a line of the file holds: split at its first TAB; none
    // when the line has no TAB, starts with it or ends right after it.
    static bool ParseLine(const QString& line, _tagFavoriteItem& item);

    // Appends the file's favourites in file order; a missing file adds none.
    void Load();
    // Rewrites the whole file in list order; false when it cannot be written.
    bool Save() const;
    // The item as a line of the file keeps it: TABs and line breaks in the
    // title, and line breaks in the address, become spaces.
    static _tagFavoriteItem StorableItem(const QString& title, const QString& url);
    // Appends, unless either text is empty or the title or the address is
    // there already (both as StorableItem makes them). Does not save.
    bool Add(const QString& title, const QString& url);
    // Replaces the title and address of the item with the old title in place
    // (as StorableItem makes them).
    bool Modify(const QString& oldTitle, const QString& newTitle, const QString& newUrl);
    bool Remove(const QString& title);
    bool HasTitle(const QString& title) const;
    bool HasUrl(const QString& url) const;
    // Whether another item than the old one (an item differing from it in
    // both title and address) has the new title, or address.
    bool IsTitleTakenByOther(const _tagFavoriteItem& oldItem, const QString& newTitle) const;
    bool IsUrlTakenByOther(const _tagFavoriteItem& oldItem, const QString& newUrl) const;
    // Every item, in order.
    void GetItems(QList<_tagFavoriteItem>& items) const;

private:
    mutable std::recursive_mutex m_lock;
    QList<_tagFavoriteItem> m_items;
};
