#include "controls/CResizeLayoutItem.h"

bool CResizeLayoutItem::SetConstraint(int index, int value) {
    if (!isConstraintIndex(index))
        return false;
    m_present |= constraintBit(index);
    m_values[static_cast<std::size_t>(index)] = value;
    return true;
}

void CResizeLayoutItem::ClearConstraint(int index) {
    if (isConstraintIndex(index))
        m_present &= ~constraintBit(index);
}

bool CResizeLayoutItem::HasConstraint(int index) const {
    return isConstraintIndex(index) && (m_present & constraintBit(index)) != 0;
}

bool CResizeLayoutItem::GetConstraint(int index, int& value) const {
    if (!HasConstraint(index))
        return false;
    value = m_values[static_cast<std::size_t>(index)];
    return true;
}

std::optional<int> CResizeLayoutItem::constraint(int index) const {
    int value = 0;
    if (!GetConstraint(index, value))
        return std::nullopt;
    return value;
}
