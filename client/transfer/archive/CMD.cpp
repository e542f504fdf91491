#include "client/transfer/archive/CMD.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

#include "client/transfer/archive/CFileSaveDlg.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/FileSaveItem.h"
#include "platform/Cp949Codec.h"

CMD::CMD(const QString& path, int kind) : m_nKind(kind), m_strFilePath(path) {}

bool CMD::Print(IPrinter*) {
    return false;
}

bool CMD::SaveAs(const QString& target, QString& result) {
    if (!IsLoaded()) {
        result = QStringLiteral("파일 저장이 실패하였습니다. 읽어들인 데이터가 존재하지 않습니다.");
        return false;
    }
    if (!IsSavable()) {
        result = QStringLiteral("파일 저장이 실패하였습니다. 지원하지 않는 기능입니다.");
        return false;
    }
    if (CMDFile::EndsWithExtension(target, QLatin1StringView("doc")))
        return saveAsDocument(target, result);
    if (CMDFile::EndsWithExtension(target, QLatin1StringView("txt")))
        return saveAsText(target, result);
    result = QStringLiteral(
        "파일 저장이 실패하였습니다.\r\n입력하신 파일은 지원하지 않는 파일 포맷입니다.");
    return false;
}

bool CMD::saveAsDocument(const QString& target, QString& result) {
    if (!QFile::exists(m_strFilePath)) {
        result = QStringLiteral("파일 저장이 실패하였습니다. 데이터 파일을 찾을 수 없습니다.");
        return false;
    }
    FileSaveItem item;
    item.m_bDecryptNotice = false;
    item.m_strSource = m_strFilePath;
    GetPayloadRange(item.m_nOffset, item.m_nLength);
    item.m_strTarget = target;
    CFileSaveDlg dialog(QList<FileSaveItem>{item}, true, true, nullptr);
    const bool saved = dialog.DoModal() == CFileSaveDlg::kIdOk;
    result = dialog.GetResultText();
    return saved;
}

// The text is written beside the target and takes its name only when whole,
// as the attachment saves do: a save that fails leaves the old file as it
// was. Only where the folder takes no new file is the target written in
// place.
bool CMD::saveAsText(const QString& target, QString& result) {
    QSaveFile file(target);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        result = QStringLiteral(
            "파일 저장이 실패하였습니다.\r\n파일이 이미 열려있거나, "
            "데이터를 저장 할 수 없는 파일입니다.");
        return false;
    }
    const QByteArray bytes = platform::Cp949Codec::encode(GetBody());
    // A write that fails in the flush of commit() would go unnoticed.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        result = QStringLiteral("알 수 없는 원인에 의하여, 파일 저장이 실패하였습니다.");
        return false;
    }
    result = QStringLiteral("파일 저장이 완료되었습니다.");
    return true;
}

bool CMD::IsLoaded() const {
    return m_bLoaded;
}

int CMD::GetKind() const {
    return m_nKind;
}

QString CMD::GetFileTitle() const {
    const QString name = m_strFilePath.mid(m_strFilePath.lastIndexOf(u'/') + 1);
    const qsizetype point = name.lastIndexOf(u'.');
    return point < 0 ? name : name.left(point);
}

QString CMD::GetFilePath() const {
    return m_strFilePath;
}

bool CMD::HasAttachments() const {
    return false;
}

void CMD::SetFilePath(const QString& path) {
    m_strFilePath = path;
}

void CMD::SetLoaded(bool loaded) {
    m_bLoaded = loaded;
}

void CMD::GetPayloadRange(qint64& offset, qint64& length) const {
    offset = 0;
    length = 0;
}
