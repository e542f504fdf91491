#pragma once
// Rows and columns of panes with thin borders and flat bars between them:
// 5-pixel bars filled with the face colour or drawn from a picture, and a
// flat 3-D border around each pane that can be switched off.
//
// User-interface thread only. The panes are not owned; they are watched.

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "skin/SkinColor.h"

class QPainter;
class QScrollBar;
class QSizeGrip;

class CFlatSplitterWnd : public QWidget {
public:
    // One row or column: the size below which it collapses, the size it
    // asks for, and the size the layout gave it.
    struct CRowColInfo {
        int nMinSize = 0;
        int nIdealSize = 0;
        int nCurSize = 0;
    };
    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };

    CFlatSplitterWnd(int rows, int columns);
    ~CFlatSplitterWnd() override;

    void SetBtnColor(SkinColorRef shadow, SkinColorRef highlight, SkinColorRef face);
    void SetDrawSplitterBorder(bool draw);
    bool GetDrawSplitterBorder() const { return m_bDrawSplitterBorder; }
    // The first picture draws the lying bars and widens the column gap to
    // thickness + 1, the second the upright ones and sets the row gap to
    // thickness; an empty or unreadable path leaves its bars plain.
    void LoadBarImage(int thickness, const QString& first, const QString& second);

    // One lying scroll bar under each column, one upright bar right of each
    // row, and a size box in the corner when there are both.
    void SetScrollBars(bool horizontal, bool vertical);
    QScrollBar* GetColumnScrollBar(int column) const;
    QScrollBar* GetRowScrollBar(int row) const;
    QSizeGrip* GetSizeBox() const { return m_sizeBox; }

    void SetPane(int row, int column, QWidget* pane);
    QWidget* GetPane(int row, int column) const;
    void SetRowInfo(int row, int ideal, int minimum);
    void SetColumnInfo(int column, int ideal, int minimum);
    const CRowColInfo& GetRowInfo(int row) const { return m_rows[row]; }
    const CRowColInfo& GetColumnInfo(int column) const { return m_columns[column]; }
    int GetBorderWidth() const { return m_nBorder; }
    int GetColumnGap() const { return m_nColumnGap; }
    int GetRowGap() const { return m_nRowGap; }
    bool IsFirstBarLoaded() const { return m_bFirstBarLoaded; }
    bool IsSecondBarLoaded() const { return m_bSecondBarLoaded; }

    virtual void RecalcLayout();
    virtual void OnDrawSplitter(QPainter* painter, ESplitType type, const QRect& rect);
    // Sizes count entries of one direction into size with gap between them.
    static void LayoutRowCol(CRowColInfo* infos, int count, int size, int gap);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect InsideRect() const;
    void PaintFrame(QPainter* painter);
    int ScrollBarExtent() const;
    void PlaceScrollBars(const QRect& inside);
    // The column (or row) whose bar lies under the coordinate, or -1.
    int ColumnBarAt(int x) const;
    int RowBarAt(int y) const;
    int ColumnStart(int column) const;
    int RowStart(int row) const;
    QPoint ClampedTracker(const QPoint& point) const;

    const int m_nRows;
    const int m_nColumns;
    QList<CRowColInfo> m_rows;
    QList<CRowColInfo> m_columns;
    QList<QPointer<QWidget>> m_panes;
    int m_nColumnGap = 5;
    int m_nRowGap = 5;
    int m_nBorder = 1;
    SkinColorRef m_clrBtnShadow;
    SkinColorRef m_clrBtnHighlight;
    SkinColorRef m_clrBtnFace;
    QPixmap m_firstBar;
    bool m_bFirstBarLoaded = false;
    QPixmap m_secondBar;
    bool m_bSecondBarLoaded = false;
    bool m_bDrawSplitterBorder = true;
    // While a bar is dragged: the column and row whose bar is held (-1 for
    // none), the press's offset from the bar start and the tracker's place.
    QList<QScrollBar*> m_columnScrollBars;
    QList<QScrollBar*> m_rowScrollBars;
    QSizeGrip* m_sizeBox = nullptr;
    int m_nTrackColumn = -1;
    int m_nTrackRow = -1;
    QPoint m_trackOffset;
    QPoint m_trackPos;
};
