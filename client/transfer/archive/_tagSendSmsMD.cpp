#include "client/transfer/archive/_tagSendSmsMD.h"

void _tagSendSmsMD::Clear() {
    _tagMessengerData::Clear();
    m_strOwnerId.clear();
    m_strSmsInfo.clear();
}
