#pragma once
// A single-line text the user reads and may select but does not type: the
// title and receiver fields of the note and group-message windows. Its
// owner chooses the background; the text is then black. Until a background
// is chosen the edit looks as its parent's style has it.
// User-interface thread only.

#include <optional>

#include <QLineEdit>

#include "skin/SkinColor.h"

class CReadOnlyEdit : public QLineEdit {
public:
    explicit CReadOnlyEdit(QWidget* parent = nullptr);
    ~CReadOnlyEdit() override;

    // The colour as a COLORREF value (0x00BBGGRR); the last call wins.
    void SetBackgroundColor(SkinColorRef color);
    // Nothing until SetBackgroundColor was called.
    std::optional<SkinColorRef> GetBackgroundColor() const { return m_clrBackground; }

private:
    static constexpr SkinColorRef kTextColor = SkinRgb(0, 0, 0);

    std::optional<SkinColorRef> m_clrBackground;
};
