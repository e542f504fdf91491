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
    qsizetype start = 0;
    while (m_pending.size() - start >= kGroup) {
        const QByteArrayView group = QByteArrayView(m_pending).sliced(start, kGroup);
        if (!group.endsWith("==") || IsComplete())
            return Fail();
        QByteArray block;
        if (!SeedDecryptBuffer(group, block) || block.size() != kBlock)
            return Fail();
        const quint64 wanted = std::min<quint64>(kBlock, m_total - m_received);
        plain.append(block.first(static_cast<qsizetype>(wanted)));
        m_received += wanted;
        start += kGroup;
    }
    m_pending.remove(0, start);
    if (IsComplete() && !m_pending.isEmpty())
        return Fail();
    return true;
}
