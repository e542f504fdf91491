#include "client/transfer/archive/CNotifyEdMD.h"

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/MDRecordScan.h"

namespace {

const char16_t* const kGeneralCategory = u"일반";

// The text from at up to the next terminator; at moves past the terminator.
bool takeUntil(const QByteArray& text, qsizetype& at, char terminator, QString& piece) {
    const qsizetype end = text.indexOf(terminator, at);
    if (end < 0)
        return false;
    piece = MDRecordScan::Decode(text, at, end);
    at = end + 1;
    return true;
}

}  // namespace

CNotifyEdMD::CNotifyEdMD(const QString& path) : CRecordMD(path, CMDFile::kEDoc) {
    Load(nullptr);
}

IMD* CNotifyEdMD::CreateFromFile(const QString& path) {
    return CreateOfKind(CMDFile::KindOfPath(path), path);
}

IMD* CNotifyEdMD::CreateOfKind(int kind, const QString& path) {
    return kind == CMDFile::kEDoc ? new CNotifyEdMD(path) : nullptr;
}

bool CNotifyEdMD::ReadTrailer(const QByteArray& trailer, _tagNotifyEdMD& record) {
    qsizetype at = trailer.startsWith('\t') ? 1 : 0;
    QString lines[5];
    for (QString& line : lines) {
        if (!takeUntil(trailer, at, '\n', line))
            return false;
    }
    QString body;
    QString link;
    if (!takeUntil(trailer, at, '\f', body) || !takeUntil(trailer, at, '\f', link))
        return false;
    QString category = QString::fromUtf16(kGeneralCategory);
    if (at < trailer.size() && !takeUntil(trailer, at, '\f', category))
        return false;

    record.m_strAlertText1 = lines[0];
    record.m_strAlertText2 = lines[1];
    record.m_strSenderId = lines[2];
    record.m_strSenderName = lines[3];
    record.m_strSentTime = lines[4];
    record.m_strAlertBody = body;
    record.m_strLink = link;
    record.m_strCategory = category;
    return true;
}

void CNotifyEdMD::Load(QTextEdit* /*control*/) {
    QByteArray trailer;
    if (!ReadRecord(CMDFile::kEDoc, m_record, trailer))
        return;
    SetLoaded(ReadTrailer(trailer, m_record));
}

bool CNotifyEdMD::IsSavable() const {
    return false;
}

bool CNotifyEdMD::IsTextKind() const {
    return false;
}

QString CNotifyEdMD::GetReservedTimeText() const {
    return QString();
}

QString CNotifyEdMD::GetBody() const {
    return IsLoaded() ? m_record.m_strAlertBody : QString();
}

QString CNotifyEdMD::GetAlertText1() const {
    return m_record.m_strAlertText1;
}

QString CNotifyEdMD::GetCategory() const {
    return m_record.m_strCategory;
}

QString CNotifyEdMD::GetAlertText2() const {
    return m_record.m_strAlertText2;
}

QString CNotifyEdMD::GetSenderId() const {
    return m_record.m_strSenderId;
}

QString CNotifyEdMD::GetSenderName() const {
    return m_record.m_strSenderName;
}

QString CNotifyEdMD::GetSentTime() const {
    return m_record.m_strSentTime;
}

QString CNotifyEdMD::GetAlertBody() const {
    return m_record.m_strAlertBody;
}

QString CNotifyEdMD::GetLink() const {
    return m_record.m_strLink;
}

const _tagMessengerData& CNotifyEdMD::Record() const {
    return m_record;
}
