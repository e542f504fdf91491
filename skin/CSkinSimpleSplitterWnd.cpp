#include "skin/CSkinSimpleSplitterWnd.h"

CSkinSimpleSplitterWnd::CSkinSimpleSplitterWnd(int panes, unsigned orientation, int minSize,
                                               int thickness)
    : CSimpleSplitter(panes, orientation, minSize, thickness),
      CSkinControlBase(SKIN_CONTROL_SIMPLE_SPLITTER) {}

CSkinSimpleSplitterWnd::~CSkinSimpleSplitterWnd() = default;

bool CSkinSimpleSplitterWnd::SetSkin(const CSkinManager& manager, const QString& elementName,
                                     unsigned, int, QWidget* parent, QWidget* owner,
                                     QString& errorText) {
    _tagSkinSimpleSplitterWndData data;
    if (!manager.ReadSkinSimpleSplitterWndInfo(elementName, data, errorText))
        return false;
    if (!SetSkinData(data, parent, owner, errorText))
        return false;
    if (!m_bCreated) {
        if (!Create(parent != nullptr ? parent : owner, kFirstPaneId)) {
            errorText = CreationFailedText();
            return false;
        }
        m_bCreated = true;
    }
    SetThickness(data.nBarThickness);
    LoadBarImage(data.strBarHorizontalPictureFile, data.strBarVerticalPictureFile);
    if (!data.bVisible)
        hide();
    SetSkinControlHwnd(this);
    return true;
}
