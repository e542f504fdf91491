#pragma once
// The archive file of one alert from another system (kind 10, "ed", folder
// "EDoc"): written the moment the alert arrives, whatever the user then does
// with its popup, and born read (its name carries the read mark), so the
// alert window and the archive read it later through CNotifyEdMD.
//
// The record: own id LF own name, TAB, the receive time, TAB, "0", TAB, an
// empty field, TAB, then field 1 to the send time each ended by LF, and the
// content, the link and the category each ended by FF. The server's texts
// are written as they came, but for the bytes that would end their field
// early: a line feed in the five line-ended fields, a form feed in the last
// three and a tab at the very start of field 1 become a blank, so the
// record always reads back with every field in its place.
//
// Stateless; the user-interface thread.

#include <functional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One alert's fields in the order the server sends them.
struct NotifyEdAlertFields {
    QString field1;
    QString field2;
    QString senderId;
    QString senderName;
    QString sendTime;  // seconds since 1970, decimal
    QString content;
    QString link;  // with its size prefix when the alert asked for one
    QString category;
};

class NotifyEdDataFile {
public:
    NotifyEdDataFile() = delete;

    // The file's bytes: the 16-digit length of the record, then the record.
    static QByteArray BuildImage(const NotifyEdAlertFields& alert, const QString& ownId,
                                 const QString& ownName, const QDateTime& receivedAt);
    // Writes image as a new read-marked alert in folder, named for seconds
    // and the next free sequence; an existing file is never replaced. Answers
    // the name written, or on failure the name it tried, after logging it
    // with the error number.
    static QString Write(const QString& folder, quint64 seconds,
                         const std::function<int()>& nextSequence, const QByteArray& image);
    // The alert's file for the logged-in user, received now: its path, also
    // when it could not be written (opening it later fails then).
    static QString GenerateMBNotifyEd(const NotifyEdAlertFields& alert);
};
