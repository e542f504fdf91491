#pragma once
// The opener a receiving client reads first on a transfer connection, parsed
// from the fields of one text packet.
// Thread-safe (no state).
#include <optional>

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TransferOpener {
public:
    enum class Kind {
        Note,            // "msg"
        FileBatch,       // "file"
        ChatFile,        // "tfow_file"
        ConsentRequest,  // "allow_rq"
        ConsentPass,     // "allow_pass"
    };

    Kind kind = Kind::Note;
    QString senderId;
    // The announced stream length (for a chat file, the file's size).
    quint64 total = 0;
    // Only for a chat file.
    int fileNumber = 0;
    int sequenceIndex = 0;
    QString chatKey;

    // nullopt for an unknown word, a missing field, an empty sender id or a
    // number that is not strict decimal. Fields past the expected ones are
    // ignored.
    [[nodiscard]] static std::optional<TransferOpener> Parse(const QStringList& fields);
};
