#pragma once
// The user ids that a chat's "WhisperJoin" and "WhisperInvite" packets
// carry, and that the view puts into the ones it sends: ids separated by
// blanks. Peers put a blank after every id, so blanks mark where an id
// ends, and the text after the last blank is the last id. TAB and FF
// characters are dropped where they stand (they never belong to an id and
// would end a packet field), so two ids separated by a TAB alone read as
// one. Empty ids (two blanks in a row, a trailing blank) are skipped.
//
// Thread-safe: a pure function.

#include <QString>
#include <QStringList>
#include <QStringView>

QStringList ReadWhisperIdList(QStringView text);
