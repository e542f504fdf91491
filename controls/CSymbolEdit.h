#pragma once
// A single-line edit that shows a prompt in its own font and colour while it
// is empty and does not have the focus (the note title: "enter a title").
// The prompt follows only these rules, not those of Qt's placeholder text.
// Setters redraw at once only when their redraw flag is exactly 1; else the
// change shows at the next paint.
//
// User-interface thread only.

#include <QFont>
#include <QLineEdit>
#include <QString>

#include "skin/SkinColor.h"

struct SkinLogFont;

class CSymbolEdit : public QLineEdit {
public:
    static constexpr SkinColorRef kDefaultPromptColor = 0x7F7F7F;

    explicit CSymbolEdit(QWidget* parent = nullptr);
    ~CSymbolEdit() override;

    void SetBackgroundColor(SkinColorRef color, int redraw);
    void SetPromptText(const QString& text, int redraw);
    void SetPromptColor(SkinColorRef color, int redraw);
    void SetPromptFont(const QFont& font, int redraw);
    void SetPromptFont(const SkinLogFont& logFont, int redraw);

    SkinColorRef GetBackgroundColor() const { return m_clrBackground; }
    QString GetPromptText() const { return m_strPromptText; }
    SkinColorRef GetPromptColor() const { return m_clrPromptColor; }
    QFont GetPromptFont() const { return m_fontPrompt; }
    // True when the last paint drew the prompt.
    bool IsPromptShown() const { return m_bPromptShown; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RedrawIf(int redraw);
    void KeepBaseTransparent();
    QRect PromptRect() const;

    QFont m_fontPrompt;
    QString m_strPromptText;
    SkinColorRef m_clrPromptColor = kDefaultPromptColor;
    SkinColorRef m_clrBackground;
    bool m_bPromptShown = false;
};
