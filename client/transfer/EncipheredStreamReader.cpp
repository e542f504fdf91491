#include "client/transfer/EncipheredStreamReader.h"

#include <algorithm>

#include "core/TextCipher.h"

namespace {

constexpr qsizetype kGroup = 24;
constexpr qsizetype kBlock = 16;

}  // namespace

bool EncipheredStreamReader::Fail() {
    m_failed = true;
    m_pending.clear();
    return false;
}

bool EncipheredStreamReader::Append(QByteArrayView text, QByteArray& plain) {
    if (m_failed)
        return false;
    m_pending.append(text);
    const qsizetype groups = m_pending.size() / kGroup;
    const quint64 blocksWanted = (m_total - m_received + kBlock - 1) / kBlock;
    qsizetype run = 0;
    while (run < groups && static_cast<quint64>(run) < blocksWanted &&
           QByteArrayView(m_pending).sliced(run * kGroup, kGroup).endsWith("=="))
        ++run;
    // The whole run in one call: the key schedule is built once per read
    // instead of once per block.
    const qsizetype start = plain.size();
    const bool deciphered =
        run == 0 || SeedDecryptBuffer(QByteArrayView(m_pending).first(run * kGroup), plain);
    if (!deciphered || plain.size() - start != run * kBlock) {
        plain.truncate(start);
        return Fail();
    }
    const quint64 kept =
        std::min<quint64>(static_cast<quint64>(run) * kBlock, m_total - m_received);
    plain.truncate(start + static_cast<qsizetype>(kept));
    m_received += kept;
    // A group that does not end in "==", or one beyond the total.
    if (run < groups)
        return Fail();
    m_pending.remove(0, run * kGroup);
    if (IsComplete() && !m_pending.isEmpty())
        return Fail();
    return true;
}
