#include "client/transfer/archive/CWhisperMD.h"

#include "client/transfer/archive/CMDFile.h"

CWhisperMD::CWhisperMD(int kind, const QString& path, QTextEdit* control) : CRecordMD(path, kind) {
    Load(control);
}

IMD* CWhisperMD::CreateFromFile(const QString& path, QTextEdit* control) {
    return CreateOfKind(CMDFile::KindOfPath(path), path, control);
}

IMD* CWhisperMD::CreateOfKind(int kind, const QString& path, QTextEdit* control) {
    if (kind == CMDFile::kWhisperBackup || kind == CMDFile::kChatBackup)
        return new CWhisperMD(kind, path, control);
    return nullptr;
}

void CWhisperMD::Load(QTextEdit* control) {
    QByteArray trailer;
    // Both chat extensions keep the record of a whisper backup.
    if (!ReadRecord(CMDFile::kWhisperBackup, m_record, trailer))
        return;
    if (!control) {
        SetLoaded(true);
        return;
    }
    // The whole tail is the chat's RTF.
    qint64 offset = 0;
    qint64 length = 0;
    GetTailRange(offset, length);
    SetLoaded(ShowPayload(control, length));
}

bool CWhisperMD::PrintBody(IPrinter* printer, const _tagMessengerData& record,
                           const QString& title) {
    return PrintPage(printer, title, QStringLiteral("참 여 자"), JoinedPeerNames(record),
                     QStringLiteral("대화시간"), record.m_strTime, record.m_strBody);
}

bool CWhisperMD::Print(IPrinter* printer) {
    return PrintBody(printer, m_record, QStringLiteral("메신저 / 대화"));
}

bool CWhisperMD::IsSavable() const {
    return true;
}

bool CWhisperMD::IsTextKind() const {
    return true;
}

QString CWhisperMD::GetReservedTimeText() const {
    return QString();
}

void CWhisperMD::GetPayloadRange(qint64& offset, qint64& length) const {
    GetTailRange(offset, length);
}

const _tagMessengerData& CWhisperMD::Record() const {
    return m_record;
}
