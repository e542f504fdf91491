#include "client/transfer/archive/_tagSendGroupMessageMD.h"

void _tagSendGroupMessageMD::Clear() {
    _tagGroupMessageMD::Clear();
    m_lstReceiver.clear();
    m_lstFile.clear();
}
