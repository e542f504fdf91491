#pragma once
// One line of a sent item's read log: the reader's id, a colon and the time
// the item was read. Receipts come from peers, through the messenger server
// or left on the relay server; a reader or a time that would break the
// log's lines (a line end in either, a colon or nothing in the reader)
// would let one receipt write others, so it makes no line.
// Stateless; thread-safe.

#include <optional>

#include <QByteArray>
#include <QString>

// "<reader>:<readAt>" in code page 949 and `lineEnd`; nullopt when the
// texts do not fit one line of the log.
std::optional<QByteArray> ReadLogLine(const QString& reader, const QString& readAt,
                                      const char* lineEnd);
