#include "client/transfer/archive/_tagSendGroupMessageMD.h"

void _tagSendGroupMessageMD::Clear() {
    _tagMessengerData::Clear();
    m_strMessageKey.clear();
    m_strSubject.clear();
    m_bUrgent = false;
    m_lstReceiver.clear();
    m_lstFile.clear();
}
