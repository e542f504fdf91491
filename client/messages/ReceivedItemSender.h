#pragma once
// What the windows of received items (a note, a file, a group message) do with
// their sender through the installed ReceivedNoteHost: answer by note and
// chat. The sender is the first peer the item names.
//
// User-interface thread only.

#include <QString>

class IMD;
class QObject;

namespace received_sender {

// The first peer's id; empty when the item names none.
QString IdOf(const IMD& item);

// Opens a note composition window to the sender; false when none opened:
// with no sender `noSenderText` is shown in an error box captioned with the
// application name, with no host the request is logged under `who`.
bool Reply(const IMD& item, const QString& noSenderText, QObject* owner, const char* who);

// A chat with the sender (none when the item names no peer).
void Chat(const IMD& item, const char* who);

// Logs that `who`'s `what` found no installed host to open its window.
void LogMissingHost(const char* who, const char* what);

}  // namespace received_sender
