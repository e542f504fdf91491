#include "client/transfer/archive/_tagSendMessageMD.h"

void _tagSendMessageMD::Clear() {
    _tagMessengerData::Clear();
    m_nKind = 2;
    m_lstFile.clear();
    m_lstReadLog.clear();
}
