#pragma once
// A report-style list that paints chosen rows, columns or cells in chosen
// background colours (COLORREF values), optionally over a checkerboard or
// striped pattern, and can pick a contrasting text colour itself. Colours
// stay with their rows as rows are inserted and deleted in the list's model.
// Default-constructible, so the skin library can make it from a layout.
// User-interface thread only.

#include <QAbstractItemModel>
#include <QMetaObject>

#include "controls/ColorListColors.h"
#include "controls/ReportListCtrl.h"

class CColorListCtrl : public ReportListCtrl {
    Q_OBJECT
public:
    explicit CColorListCtrl(QWidget* parent = nullptr);
    ~CColorListCtrl() override;

    void AddRowColor(SkinColorRef color, int row);
    void AddColumnColor(SkinColorRef color, int column);
    void AddCellColor(SkinColorRef color, int row, int column);
    void RemoveRowColor(int row);
    void RemoveColumnColor(int column);
    void RemoveCellColor(int row, int column);
    void SetCheckerColors(bool on, SkinColorRef colorA, SkinColorRef colorB);
    void SetStripeColors(bool on, SkinColorRef oddRowColor, SkinColorRef evenRowColor);
    void SetAutoTextColor(bool on);
    void ClearColors();

    const ColorListColors& GetColors() const { return colors_; }

    // The model's row notices keep the colours with their rows, whichever
    // model the list shows.
    void setModel(QAbstractItemModel* model) override;

private:
    void FollowRows(QAbstractItemModel* model);
    void Redraw();

    ColorListColors colors_;
    QMetaObject::Connection inserted_;
    QMetaObject::Connection removed_;
    QMetaObject::Connection reset_;
};
