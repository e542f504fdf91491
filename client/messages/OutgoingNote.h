#pragma once
// The content of a note as its composition window holds it when the user
// sends: the title, the editor's plain text and rich text, the two options
// and the attached files in list order.
// A plain value.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

struct NoteAttachment {
    QString path;  // full path
    QString name;  // file name as the list shows it
    quint64 size = 0;
};

struct OutgoingNote {
    QString title;
    QString plainText;
    // platform/rtf/RtfWriter's output of the editor's document.
    QByteArray richText;
    bool keepInMailbox = false;
    bool askReceipt = false;
    QList<NoteAttachment> attachments;
};

// What the note window gives the engine besides SendEngineHost.
class NoteContentSource {
public:
    virtual ~NoteContentSource() = default;
    virtual OutgoingNote GetOutgoingNote() const = 0;
};
