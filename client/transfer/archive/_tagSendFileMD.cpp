#include "client/transfer/archive/_tagSendFileMD.h"

void _tagSendFileMD::Clear() {
    _tagMessengerData::Clear();
    m_lstFile.clear();
    m_lstReadLog.clear();
}
