#include "client/transfer/archive/CFileMD.h"

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CMessageMD.h"
#include "client/transfer/archive/CReceiveFileMD.h"
#include "client/transfer/archive/CSendFileMD.h"
#include "client/transfer/archive/_tagMessengerData.h"
#include "platform/Cp949Codec.h"

CFileMD::CFileMD(const QString& path, int kind) : CRecordMD(path, kind) {}

IMD* CFileMD::CreateFromFile(const QString& path) {
    return CreateOfKind(CMDFile::KindOfPath(path), path);
}

IMD* CFileMD::CreateOfKind(int kind, const QString& path) {
    if (kind == CMDFile::kReceiveFile)
        return new CReceiveFileMD(path);
    if (kind == CMDFile::kSendFile)
        return new CSendFileMD(path);
    return nullptr;
}

bool CFileMD::ParseAttachmentList(const QByteArray& text, QList<MDFieldEntry>& list) {
    // What a note takes for an empty list names no file: no file item.
    if (text.isEmpty() || text == "\f" || text == "\t\f")
        return false;
    const qsizetype before = list.size();
    return CMessageMD::ParseAttachmentList(text, list) && list.size() > before;
}

QByteArray CFileMD::BuildAttachmentList(const QList<MDFieldEntry>& list) {
    QByteArray text("\t");
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            text += '\v';
        const MDFieldEntry& entry = list[i];
        text +=
            platform::Cp949Codec::encode(entry.strName) + '\n' + QByteArray::number(entry.nSize);
        if (entry.bSize2Given)
            text += '\n' + QByteArray::number(entry.nSize2);
    }
    text += '\f';
    return text;
}

bool CFileMD::IsSavable() const {
    return false;
}

bool CFileMD::IsTextKind() const {
    return false;
}

bool CFileMD::HasAttachments() const {
    return true;
}

bool CFileMD::IsReadConfirmRequested() const {
    return Record().m_bReadConfirm;
}
