#include "client/transfer/archive/CRecordMD.h"

#include <QFile>
#include <QTextCursor>
#include <QTextEdit>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/IPrinter.h"
#include "client/transfer/archive/_tagMessengerData.h"
#include "core/CMyInfo_.h"
#include "platform/rtf/RtfReader.h"

CRecordMD::CRecordMD(const QString& path, int kind) : CMD(path, kind) {}

qint64 CRecordMD::GetTextLength() const {
    return Record().m_nTextLength;
}

qint64 CRecordMD::GetFileLength() const {
    return Record().m_nFileLength;
}

void CRecordMD::GetPeers(QList<QPair<QString, QString>>& peers) const {
    peers = Record().m_lstPeer;
}

void CRecordMD::GetPeerNames(QStringList& names) const {
    names.clear();
    if (!IsLoaded())
        return;
    for (const auto& peer : Record().m_lstPeer) {
        names.append(peer.second);
        if (AnswersForSenderOnly())
            return;
    }
}

void CRecordMD::GetPeerIds(QStringList& ids) const {
    ids.clear();
    if (!IsLoaded())
        return;
    for (const auto& peer : Record().m_lstPeer) {
        ids.append(peer.first);
        if (AnswersForSenderOnly())
            return;
    }
}

QString CRecordMD::GetTimeText() const {
    return IsLoaded() ? Record().m_strTime : QString();
}

QString CRecordMD::GetReservedTimeText() const {
    return IsLoaded() ? Record().m_strReservedTime : QString();
}

QString CRecordMD::GetBody() const {
    return IsLoaded() ? Record().m_strBody : QString();
}

QString CRecordMD::GetTitle() const {
    return QString();
}

bool CRecordMD::IsReadConfirmRequested() const {
    return false;
}

bool CRecordMD::AnswersForSenderOnly() const {
    return false;
}

bool CRecordMD::ReadRecord(int kind, _tagMessengerData& record, QByteArray& trailer,
                           QByteArray* tail) const {
    qint64 fileLength = 0;
    QString rtfLength;
    // The record text is parsed where it was read; the parse leaves trailer
    // a copy of what follows field 4.
    if (!CMDFile::ReadMDFileInPlace(GetFilePath(), trailer, fileLength, rtfLength, tail))
        return false;
    if (!CMDFile::ParseMDRecord(kind, trailer, rtfLength, record)) {
        trailer.clear();
        return false;
    }
    record.m_nFileLength = fileLength;
    return true;
}

bool CRecordMD::ReadFileFrom(qint64 offset, QByteArray& bytes) const {
    QFile file(GetFilePath());
    if (!file.open(QIODevice::ReadOnly) || offset < 0)
        return false;
    const qint64 from = qMin(offset, file.size());
    if (!file.seek(from))
        return false;
    bytes = file.readAll();
    return bytes.size() == file.size() - from;
}

void CRecordMD::GetTailRange(qint64& offset, qint64& length) const {
    offset = Record().m_nTextLength + CMDFile::kHeaderLength;
    length = Record().m_nFileLength - Record().m_nTextLength - CMDFile::kHeaderLength;
}

QString CRecordMD::PeerIdByName(const QString& name) const {
    for (const auto& [id, peerName] : Record().m_lstPeer) {
        if (peerName == name)
            return id;
    }
    return QString();
}

QString CRecordMD::PeerNameById(const QString& id) const {
    for (const auto& [peerId, name] : Record().m_lstPeer) {
        if (peerId == id)
            return name;
    }
    if (id == CMyInfo_::GetUserId())
        return CMyInfo_::GetDisplayName();
    return id;
}

QString CRecordMD::JoinedPeerNames(const _tagMessengerData& record) {
    QStringList names;
    for (const auto& peer : record.m_lstPeer)
        names.append(peer.second);
    return names.join(QStringLiteral(", "));
}

bool CRecordMD::PrintPage(IPrinter* printer, const QString& title, const QString& peerLabel,
                          const QString& peers, const QString& timeLabel, const QString& time,
                          const QString& body) const {
    if (!IsLoaded() || printer == nullptr)
        return false;
    const _tagPrinterTextStream pieces[] = {
        {QString(), QString()}, {QString(), title},     {QString(), QString()},
        {QString(), QString()}, {peerLabel, peers},     {QString(), QString()},
        {timeLabel, time},      {QString(), QString()}, {QStringLiteral("내용"), body},
    };
    printer->Clear();
    for (const _tagPrinterTextStream& piece : pieces) {
        if (!printer->AddStream(&piece))
            return false;
    }
    return printer->PrintOut();
}

bool CRecordMD::ShowRtfBlock(QTextEdit* control, qint64 length) const {
    control->clear();
    const platform::RtfLimits limits;
    qint64 start = 0;
    qint64 tail = 0;
    GetTailRange(start, tail);
    length = qMin(length, tail);
    if (length <= 0 || length > limits.maxInputBytes)
        return false;
    QFile file(GetFilePath());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(start))
        return false;
    const QByteArray rtf = file.read(length);
    if (rtf.size() != length)
        return false;
    QTextCursor cursor(control->document());
    return platform::RtfReader(limits).insert(rtf, cursor).ok;
}

bool CRecordMD::ShowPayload(QTextEdit* control, qint64 rtfLength) const {
    qint64 offset = 0;
    qint64 length = 0;
    GetTailRange(offset, length);
    if (length <= 0)
        return false;
    ShowRtfBlock(control, rtfLength);
    return true;
}
