#pragma once
// The alert that a "systemalert" command line of the server program asks
// for, as the fields that follow "SYSTEM" in the packet a relayed alert
// travels in: "SYSTEMALERT", the alert's pieces joined by 0x0F, the system
// that relays it, and, when asked, the seconds it stays and its category
// with its picture number.
//
//   systemalert <user> [show=<seconds>] [category=<name>[::<picture>]]
//       [size=<width>x<height>] [link=<address>] [sender=<id>]
//       [sent=<seconds since 1970>] [system=ZIVARIV|JXT] <content>
//
// The options come first, each one word; the rest of the line is the
// content (a run of blanks in it counts as one), also the popup's text ("<br>" breaks its lines). Pieces: 2 the
// first stored text (the alert's number, counted by the caller), 3 the
// link, 5 the second stored text (the system), 6 the sender, 11 the send
// time, 14 the content, 15 the popup's text, 16 and 17 the browser's size
// when one was given. A category without a show time stays until the user
// acts (show time "0"). Stateless; any thread.

#include <QString>
#include <QStringList>

namespace messengerserver {

struct SystemAlertRequest {
    QString userId;
    QStringList fields;  // after "SYSTEM"
};

// false, with the reason in error, for a line without a user or content,
// an option with a bad value, or a text that cannot travel in its piece.
// number is the alert's number; now the send time when sent= is absent.
bool parseSystemAlertLine(const QString& arguments, int number, qint64 now,
                          SystemAlertRequest& request, QString* error = nullptr);

}  // namespace messengerserver
