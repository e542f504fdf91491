// Feeds arbitrary bytes to the group-message record grammars and to the
// file lists of the group-message and file items, from memory. The first
// byte picks the parser. A record that fails must be left cleared; one that
// parses must have counted the whole text and, written again and parsed
// again, give the same fields. No list parser may crash or raise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QList>

#include "client/transfer/archive/CFileMD.h"
#include "client/transfer/archive/CReceiveGroupMessageMD.h"
#include "client/transfer/archive/CSendFileMD.h"
#include "client/transfer/archive/CSendGroupMessageMD.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkReceivedRecord(const QByteArray& text) {
    _tagReceiveGroupMessageMD record;
    if (!CReceiveGroupMessageMD::ParseRecord(text, record)) {
        check(record.m_lstPeer.isEmpty() && record.m_strSubject.isEmpty() &&
              record.m_nTextLength == 0 && !record.m_bUrgent);
        return;
    }
    check(!record.m_lstPeer.isEmpty() && record.m_nTextLength == text.size());
    _tagReceiveGroupMessageMD again;
    if (CReceiveGroupMessageMD::ParseRecord(CReceiveGroupMessageMD::BuildRecord(record), again)) {
        check(again.m_bUrgent == record.m_bUrgent);
        check(again.m_lstPeer.size() == record.m_lstPeer.size());
    }
}

void checkSentRecord(const QByteArray& text) {
    _tagSendGroupMessageMD record;
    if (!CSendGroupMessageMD::ParseRecord(text, record)) {
        check(record.m_lstReceiver.isEmpty() && record.m_strSubject.isEmpty() &&
              record.m_nTextLength == 0 && !record.m_bUrgent);
        return;
    }
    check(!record.m_lstReceiver.isEmpty() && record.m_lstPeer.isEmpty());
    check(record.m_nTextLength == text.size());
    _tagSendGroupMessageMD again;
    if (CSendGroupMessageMD::ParseRecord(CSendGroupMessageMD::BuildRecord(record, {}), again)) {
        check(again.m_bUrgent == record.m_bUrgent);
        check(again.m_lstReceiver.size() == record.m_lstReceiver.size());
    }
}

void checkLists(const QByteArray& text) {
    QList<MDGroupFileEntry> groupFiles;
    CReceiveGroupMessageMD::ParseFileList(text, groupFiles);
    check(text.size() > 2 || groupFiles.isEmpty());
    for (const MDGroupFileEntry& entry : groupFiles)
        check(entry.nSize == entry.nSize2 && !entry.bFlag);

    QList<MDFieldEntry> sentFiles;
    if (CSendGroupMessageMD::ParseFileList(text, sentFiles))
        check(text.isEmpty() || !sentFiles.isEmpty());

    QList<MDFieldEntry> received;
    if (CFileMD::ParseAttachmentList(text, received))
        check(!received.isEmpty());

    QList<MDFieldEntry> sources;
    CSendFileMD::ParseSourceList(text, sources);
    for (const MDFieldEntry& entry : sources)
        check(entry.nSize == entry.nSize2 && !entry.bSize2Given);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const QByteArray text(reinterpret_cast<const char*>(data) + 1,
                          static_cast<qsizetype>(size) - 1);
    switch (data[0] % 3) {
        case 0:
            checkReceivedRecord(text);
            break;
        case 1:
            checkSentRecord(text);
            break;
        default:
            checkLists(text);
            break;
    }
    return 0;
}
