#include "skin/CSkinControlBase.h"

namespace {

const char* const kNoParentText =
    "부모 윈도우 혹은 소유자 윈도우 둘 중 하나는 지정되어야 합니다(%1).";
const char* const kCreationFailedText = "윈도우 생성이 실패하였습니다(%1).";

SkinRect clientRect(const QWidget& window) {
    return skinRectFromQRect(window.rect());
}

}  // namespace

CSkinControlBase::CSkinControlBase(SKIN_CONTROL_TYPE type) : m_type(type) {}

CSkinControlBase::~CSkinControlBase() = default;

bool CSkinControlBase::SetParentWindow(QWidget* parent, QWidget* owner) {
    if (parent == nullptr && owner == nullptr)
        return false;
    m_parent = parent;
    m_owner = owner;
    return true;
}

bool CSkinControlBase::SetSkinData(const _tagSkinControlBaseData& data, QWidget* parent,
                                   QWidget* owner, QString& errorText) {
    if (!SetParentWindow(parent, owner)) {
        errorText = QString::fromUtf8(kNoParentText).arg(int(m_type));
        return false;
    }
    m_placement = {data.nOffsetX,  data.nOffsetY, data.nOffsetX2,
                   data.nOffsetY2, data.nWidth,   data.nHeight};
    m_bVisible = data.bVisible;
    return true;
}

QString CSkinControlBase::CreationFailedText() const {
    return QString::fromUtf8(kCreationFailedText).arg(int(m_type));
}

SkinRect CSkinControlBase::CalculateParentResize(const QWidget* window,
                                                 const SkinRect& rect) const {
    SkinRect reference;
    if (m_parent != nullptr)
        reference = window == m_parent ? rect : clientRect(*m_parent);
    else if (m_owner != nullptr)
        reference = clientRect(*m_owner);
    else
        return SkinRect{};
    return anchorSkinControl(reference, m_placement);
}

void CSkinControlBase::OnParentResize(const QWidget* window, const SkinRect& rect) {
    if (m_control == nullptr || skinRectWidth(rect) <= 0 || skinRectHeight(rect) <= 0)
        return;
    m_control->setGeometry(toQRect(CalculateParentResize(window, rect)));
}
