#include "controls/CColorListCtrl.h"

#include "controls/ReportListDelegate.h"

namespace {

// Paints each cell over the background the colours give it.
class ColorListDelegate : public ReportListDelegate {
public:
    ColorListDelegate(const ColorListColors& colors, ReportListCtrl* list)
        : ReportListDelegate(list), colors_(colors), list_(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        ReportListDelegate::initStyleOption(option, index);
        const std::optional<SkinColorRef> background =
            colors_.BackgroundAt(index.row(), index.column());
        if (background)
            option->backgroundBrush = SkinColorToQColor(*background);
        if (!colors_.IsAutoTextColor())
            return;
        const QColor shown =
            background ? SkinColorToQColor(*background) : list_->palette().color(QPalette::Base);
        const SkinColorRef text = ColorListColors::ContrastingTextColor(
            SkinRgb(shown.red(), shown.green(), shown.blue()));
        option->palette.setColor(QPalette::Text, SkinColorToQColor(text));
    }

private:
    const ColorListColors& colors_;
    QWidget* list_;
};

}  // namespace

CColorListCtrl::CColorListCtrl(QWidget* parent) : ReportListCtrl(parent) {
    setItemDelegate(new ColorListDelegate(colors_, this));
    FollowRows(model());
}

CColorListCtrl::~CColorListCtrl() {
    disconnect(inserted_);
    disconnect(removed_);
    disconnect(reset_);
}

void CColorListCtrl::setModel(QAbstractItemModel* model) {
    ReportListCtrl::setModel(model);
    FollowRows(model);
}

void CColorListCtrl::FollowRows(QAbstractItemModel* model) {
    disconnect(inserted_);
    disconnect(removed_);
    disconnect(reset_);
    if (model == nullptr)
        return;
    inserted_ = connect(model, &QAbstractItemModel::rowsInserted, this,
                        [this](const QModelIndex& parent, int first, int last) {
                            if (parent.isValid())
                                return;
                            for (int row = first; row <= last; ++row)
                                colors_.OnRowInserted(row);
                        });
    removed_ = connect(model, &QAbstractItemModel::rowsRemoved, this,
                       [this](const QModelIndex& parent, int first, int last) {
                           if (parent.isValid())
                               return;
                           for (int row = first; row <= last; ++row)
                               colors_.OnRowDeleted(first);
                       });
    reset_ = connect(model, &QAbstractItemModel::modelReset, this,
                     [this] { colors_.OnAllRowsDeleted(); });
}

void CColorListCtrl::Redraw() {
    viewport()->update();
}

void CColorListCtrl::AddRowColor(SkinColorRef color, int row) {
    colors_.AddRowColor(color, row);
    Redraw();
}

void CColorListCtrl::AddColumnColor(SkinColorRef color, int column) {
    colors_.AddColumnColor(color, column);
    Redraw();
}

void CColorListCtrl::AddCellColor(SkinColorRef color, int row, int column) {
    colors_.AddCellColor(color, row, column);
    Redraw();
}

void CColorListCtrl::RemoveRowColor(int row) {
    colors_.RemoveRowColor(row);
    Redraw();
}

void CColorListCtrl::RemoveColumnColor(int column) {
    colors_.RemoveColumnColor(column);
    Redraw();
}

void CColorListCtrl::RemoveCellColor(int row, int column) {
    colors_.RemoveCellColor(row, column);
    Redraw();
}

void CColorListCtrl::SetCheckerColors(bool on, SkinColorRef colorA, SkinColorRef colorB) {
    colors_.SetCheckerColors(on, colorA, colorB);
    Redraw();
}

void CColorListCtrl::SetStripeColors(bool on, SkinColorRef oddRowColor, SkinColorRef evenRowColor) {
    colors_.SetStripeColors(on, oddRowColor, evenRowColor);
    Redraw();
}

void CColorListCtrl::SetAutoTextColor(bool on) {
    colors_.SetAutoTextColor(on);
    Redraw();
}

void CColorListCtrl::ClearColors() {
    colors_.ClearColors();
    Redraw();
}
