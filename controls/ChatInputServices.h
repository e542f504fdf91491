#pragma once
// What the chat rich edit asks of the chat view it is the input of, and of
// the emoticon manager. The chat view and the manager implement these; the
// edit holds them without owning them. User-interface thread only.

#include <QString>
#include <QStringList>

class ChatInputOwner {
public:
    virtual ~ChatInputOwner() = default;

    // Sends what is typed (or shows why it cannot) and empties the input.
    virtual void ClearInput() = 0;
    virtual void SetFocusToInput() = 0;
    // Inserts the emoticon's picture at the caret; an empty or unknown key
    // inserts nothing.
    virtual void InsertEmoticon(const QString& emoticonKey) = 0;
    // The user ids of the chat's participants.
    virtual void GetParticipants(QStringList& userIds) = 0;
    // Sends the dropped files (local paths; a folder stands for its files)
    // to the recipients; nothing for an empty recipient list.
    virtual void SendDroppedFiles(const QStringList& recipientIds,
                                  const QStringList& droppedPaths) = 0;
};

class EmoticonShortcutSource {
public:
    virtual ~EmoticonShortcutSource() = default;

    // Appends the shortcut text of every enabled emoticon, in entry order.
    virtual void GetShortcutList(QStringList& shortcuts) const = 0;
    // The key of the first emoticon with that shortcut; "" for an empty or
    // unknown shortcut.
    virtual QString FindEmoticonByShortcut(const QString& shortcut) const = 0;
};
