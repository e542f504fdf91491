#pragma once
// For a caller-side skin control whose window its owner makes (a control
// that exists before skinning): nothing is created. The window counts as
// made once the owner has put it into a parent.
// User-interface thread only.

#include <QWidget>

template <class T>
class CSkinControlCustomNoCreator : public T {
public:
    static constexpr bool kCreatesWindow = false;

    bool IsSkinControlCreated() const { return this->parentWidget() != nullptr; }
};
