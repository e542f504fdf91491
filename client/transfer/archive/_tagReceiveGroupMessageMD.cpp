#include "client/transfer/archive/_tagReceiveGroupMessageMD.h"

void _tagReceiveGroupMessageMD::Clear() {
    _tagGroupMessageMD::Clear();
    m_lstGroupFile.clear();
}
