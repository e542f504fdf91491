#pragma once
// The options dialog's page list: one name a row, 22 pixels high. The row
// last selected stays drawn highlighted while the list has no selection (a
// click on its empty part clears it), as that row's page is still showing.
//
// User-interface thread only.

#include <QListWidget>

class COptionPageItemListCtrl final : public QListWidget {
public:
    static constexpr int kRowHeight = 22;
    static constexpr int kTextIndent = 10;

    explicit COptionPageItemListCtrl(QWidget* parent = nullptr);

    // The row drawn highlighted: the first selected row, else the one
    // selected last; -1 before any was.
    int GetRememberedRow() const { return m_nSelectedItem; }

private:
    class RowPainter;

    int m_nSelectedItem = -1;
};
