#include "client/transfer/archive/_tagReceiveMessageMD.h"

void _tagReceiveMessageMD::Clear() {
    _tagMessengerData::Clear();
    m_nKind = 1;
    m_lstFile.clear();
}
