#include "client/transfer/archive/CMessageMD.h"

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveMessageMD.h"
#include "client/transfer/archive/CSendMessageMD.h"
#include "client/transfer/archive/MDRecordScan.h"
#include "client/transfer/archive/_tagMessengerData.h"
#include "platform/Cp949Codec.h"

CMessageMD::CMessageMD(const QString& path, int kind) : CRecordMD(path, kind) {}

IMD* CMessageMD::CreateFromFile(const QString& path, QTextEdit* control) {
    return CreateOfKind(CMDFile::KindOfPath(path), path, control);
}

IMD* CMessageMD::CreateOfKind(int kind, const QString& path, QTextEdit* control) {
    if (kind == CMDFile::kReceiveMessage)
        return new CReceiveMessageMD(path, control);
    if (kind == CMDFile::kSendMessage)
        return new CSendMessageMD(path, control);
    return nullptr;
}

bool CMessageMD::ParseAttachmentList(const QByteArray& text, QList<MDFieldEntry>& entries) {
    if (text.isEmpty() || text == "\f" || text == "\t\f")
        return true;
    qsizetype at = text.startsWith('\t') ? 1 : 0;
    try {
        while (at < text.size()) {
            MDFieldEntry entry;
            const qsizetype sizeEnd =
                MDRecordScan::NameAndSize(text, at, "\n\v\f", entry.strName, entry.nSize);
            entry.nSize2 = entry.nSize;
            qsizetype entryEnd = sizeEnd;
            if (sizeEnd < text.size() && text[sizeEnd] == '\n') {
                entryEnd = MDRecordScan::FindAnyOrEnd(text, sizeEnd + 1, "\v");
                entry.nSize2 =
                    MDRecordScan::LeadingSize(text.mid(sizeEnd + 1, entryEnd - sizeEnd - 1));
                entry.bSize2Given = true;
            }
            entries.append(entry);
            at = entryEnd + 1;
        }
    } catch (const MDRecordScan::Failure&) {
        return false;
    }
    return true;
}

bool CMessageMD::IsSavable() const {
    return true;
}

bool CMessageMD::IsTextKind() const {
    return true;
}

QString CMessageMD::GetTitle() const {
    return Record().m_strTitle;
}

bool CMessageMD::IsReadConfirmRequested() const {
    return Record().m_bReadConfirm;
}

void CMessageMD::GetPayloadRange(qint64& offset, qint64& length) const {
    GetTailRange(offset, length);
}

bool CMessageMD::PrintBody(IPrinter* printer, const _tagMessengerData& data, const QString& title) {
    return PrintPage(printer, title, QStringLiteral("보낸 사람"), JoinedPeerNames(data),
                     QStringLiteral("보낸 시간"), data.m_strTime, data.m_strBody);
}

qint64 CMessageMD::GetRtfSize() const {
    try {
        return static_cast<qint64>(
            MDRecordScan::LeadingSize(platform::Cp949Codec::encode(Record().m_strField3)));
    } catch (const MDRecordScan::Failure&) {
        return 0;
    }
}
