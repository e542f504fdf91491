#include "client/transfer/EncipheredStreamReader.h"

#include <algorithm>

#include "core/TextCipher.h"

bool EncipheredStreamReader::Fail() {
    m_failed = true;
    m_pending.clear();
    return false;
}

bool EncipheredStreamReader::TakeGroups(QByteArrayView text, QByteArray& groups, qsizetype& keep) {
    keep = 0;
    if (m_failed)
        return false;
    m_pending.append(text);
    const qsizetype complete = m_pending.size() / kGroup;
    const quint64 blocksWanted = (m_total - m_received + kBlock - 1) / kBlock;
    // Every group ends in "==" (a run of whole groups comes by the hundred
    // per read, so the test is on the bytes themselves).
    const char* pending = m_pending.constData();
    qsizetype run = 0;
    while (run < complete && static_cast<quint64>(run) < blocksWanted &&
           pending[run * kGroup + kGroup - 2] == '=' && pending[run * kGroup + kGroup - 1] == '=')
        ++run;
    groups.append(QByteArrayView(m_pending).first(run * kGroup));
    keep = static_cast<qsizetype>(
        std::min<quint64>(static_cast<quint64>(run) * kBlock, m_total - m_received));
    m_received += static_cast<quint64>(keep);
    // A group that does not end in "==", or one beyond the total.
    if (run < complete)
        return Fail();
    m_pending.remove(0, run * kGroup);
    if (IsComplete() && !m_pending.isEmpty())
        return Fail();
    return true;
}

bool EncipheredStreamReader::Decipher(QByteArrayView groups, qsizetype keep, QByteArray& plain) {
    const qsizetype start = plain.size();
    // The whole run in one call: the key schedule is built once per run
    // instead of once per block.
    const bool deciphered = groups.isEmpty() || SeedDecryptBuffer(groups, plain);
    if (!deciphered || plain.size() - start != groups.size() / kGroup * kBlock) {
        plain.truncate(start);
        return false;
    }
    plain.truncate(start + keep);
    return true;
}

bool EncipheredStreamReader::Append(QByteArrayView text, QByteArray& plain) {
    QByteArray groups;
    qsizetype keep = 0;
    const bool whole = TakeGroups(text, groups, keep);
    if (!Decipher(groups, keep, plain)) {
        m_received -= static_cast<quint64>(keep);
        return Fail();
    }
    return whole;
}
