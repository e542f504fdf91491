#include "client/transfer/archive/_tagReceiveFileMD.h"

void _tagReceiveFileMD::Clear() {
    _tagMessengerData::Clear();
    m_lstFile.clear();
}
