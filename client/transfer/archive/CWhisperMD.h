#pragma once
// A saved chat ("wb" for a one-to-one chat, "cb" for a meeting-room chat):
// the common record with the chat's plain text as its body, then the chat's
// RTF. Printed and saved like a note.
// User-interface thread (or the daemon thread for the expiry check); one
// thread at a time.

#include <QString>

#include "client/transfer/archive/CRecordMD.h"
#include "client/transfer/archive/_tagWhisperMD.h"

class QTextEdit;

class CWhisperMD : public CRecordMD {
public:
    // kind is CMDFile::kWhisperBackup or CMDFile::kChatBackup. With a
    // control, the chat's RTF is shown in it and the item loads only when
    // bytes follow the record text (an RTF the reader refuses leaves the
    // control empty); IsLoaded tells whether it could.
    CWhisperMD(int kind, const QString& path, QTextEdit* control);

    // A new chat item for a path ending in "wb", else "cb" (any case), else
    // null.
    static IMD* CreateFromFile(const QString& path, QTextEdit* control);
    // The same for the kind of path as CMDFile::KindOfPath gives it.
    static IMD* CreateOfKind(int kind, const QString& path, QTextEdit* control);

    bool Print(IPrinter* printer) override;
    bool IsSavable() const override;
    bool IsTextKind() const override;
    // A chat has no reserved time.
    QString GetReservedTimeText() const override;
    void Load(QTextEdit* control) override;
    void GetPayloadRange(qint64& offset, qint64& length) const override;

    // Hands the printer the title, the participants, the chat time and the
    // text; false without printing when not loaded or a piece is refused.
    virtual bool PrintBody(IPrinter* printer, const _tagMessengerData& record,
                           const QString& title);

protected:
    const _tagMessengerData& Record() const override;

private:
    _tagWhisperMD m_record;
};
