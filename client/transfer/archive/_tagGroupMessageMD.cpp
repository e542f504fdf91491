#include "client/transfer/archive/_tagGroupMessageMD.h"

void _tagGroupMessageMD::Clear() {
    _tagMessengerData::Clear();
    m_strMessageKey.clear();
    m_strSubject.clear();
    m_bUrgent = false;
}
