#pragma once
// The emoticons a chat view offers: the built-in set in the program folder's
// "Emoticons/" ("config.ini", read only) and the user's own set in the data
// folder's "Emoticons/" ("config_c.ini", rewritten whole on every change).
// Entries are never removed: a deleted or unreadable emoticon stays as a
// hole that keeps its key. Each chat view owns one manager.
//
// User-interface thread only.

#include <optional>
#include <vector>

#include <QImage>
#include <QString>
#include <QStringList>

#include "controls/ChatInputServices.h"

struct _tagEmoticonInfo {
    bool custom = false;
    // "EMOTICON<n>" or "EMOTICON_C<n>".
    QString key;
    // Relative to the set's folder.
    QString imageFile;
    QString shortcut;
    // "UCS" and fourteen digits of local date and time.
    QString dateStamp;
    // The image file is a GIF; the picture shown is the ".bmp" beside it.
    bool animated = false;
    // Null for a hole.
    QImage bitmap;
};

// Told after every add or delete.
class EmoticonSetOwner {
public:
    virtual ~EmoticonSetOwner() = default;
    virtual void RefreshInputEmoticons() = 0;
};

class CEmoticonManager : public EmoticonShortcutSource {
public:
    struct ImageAt {
        QString key;
        int width = 0;
        int height = 0;
        QImage bitmap;
    };

    CEmoticonManager();
    ~CEmoticonManager() override;

    void SetOwnerView(EmoticonSetOwner* owner) { m_pOwner = owner; }
    // Bounds the walk over a set file's sections: a hostile or broken
    // MAX_INDEX must not make a load walk billions of them. A custom set
    // whose MAX_INDEX goes past it is shown up to it and never rewritten, so
    // nothing beyond is lost: adds then fail and deletes do nothing.
    static constexpr int kMaxSetIndex = 10000;

    // Reads both sets from the program folder's and the data folder's
    // "Emoticons/"; returns the custom maximum index.
    int Load();
    // The same from the given folders (each ending with "/"); the two may be
    // one folder.
    int Load(const QString& builtInFolder, const QString& customFolder);
    bool AddCustomEmoticon(const QString& shortcut, const QString& sourcePath);
    void DeleteEmoticon(const QString& key);
    void SaveCustomSet();
    // Reads a Windows bitmap file; false for anything that is not a whole,
    // well-formed one.
    static bool LoadBitmapFile(const QString& path, QImage& bitmap);

    QImage GetBitmap(const QString& key) const;
    bool IsCustomEmoticon(const QString& key) const;
    bool IsAnimatedEmoticon(const QString& key) const;
    QString GetShortcut(const QString& key) const;
    QString GetImagePath(const QString& key) const;
    bool HasImage(const QString& key) const;
    QString FindEmoticonByShortcut(const QString& shortcut) const override;
    bool IsShortcutRegistered(const QString& shortcut) const;
    void GetShortcutList(QStringList& shortcuts) const override;
    std::optional<ImageAt> GetEmoticonAt(int index) const;
    int GetImageCount() const { return m_nImageCount; }

    const std::vector<_tagEmoticonInfo>& Entries() const { return m_entries; }
    QString BuiltInFolder() const { return m_builtInFolder; }
    QString CustomFolder() const { return m_customFolder; }
    int CustomMaxIndex() const { return m_nCustomMaxIndex; }

private:
    int LoadEmoticonSet(bool custom, const QString& folder);
    // Key equal and shortcut not empty: a hole is never found this way.
    const _tagEmoticonInfo* FindByKey(const QString& key) const;
    _tagEmoticonInfo* FindKeyEqual(const QString& key);
    _tagEmoticonInfo* FindByShortcut(const QString& shortcut);
    QString FolderOf(const _tagEmoticonInfo& entry) const;
    void TellOwner();

    QString m_builtInFolder;
    QString m_customFolder;
    int m_nCustomMaxIndex = 0;
    int m_nImageCount = 0;
    bool m_bCustomSetPartlyRead = false;
    std::vector<_tagEmoticonInfo> m_entries;
    EmoticonSetOwner* m_pOwner = nullptr;
};
