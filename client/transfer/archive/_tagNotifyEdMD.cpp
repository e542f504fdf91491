#include "client/transfer/archive/_tagNotifyEdMD.h"

void _tagNotifyEdMD::Clear() {
    _tagMessengerData::Clear();
    m_strAlertText1.clear();
    m_strCategory.clear();
    m_strAlertText2.clear();
    m_strSenderId.clear();
    m_strSenderName.clear();
    m_strSentTime.clear();
    m_strAlertBody.clear();
    m_strLink.clear();
}
