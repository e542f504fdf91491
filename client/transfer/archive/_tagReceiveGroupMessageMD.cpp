#include "client/transfer/archive/_tagReceiveGroupMessageMD.h"

void _tagReceiveGroupMessageMD::Clear() {
    _tagMessengerData::Clear();
    m_strMessageKey.clear();
    m_strSubject.clear();
    m_bUrgent = false;
    m_lstGroupFile.clear();
}
