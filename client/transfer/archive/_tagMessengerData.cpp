#include "client/transfer/archive/_tagMessengerData.h"

void _tagMessengerData::Clear() {
    m_nKind = 0;
    m_nTextLength = 0;
    m_nFileLength = 0;
    m_lstPeer.clear();
    m_strTime.clear();
    m_strReservedTime.clear();
    m_strField3.clear();
    m_strTitle.clear();
    m_strBody.clear();
    m_bReadConfirm = false;
}
