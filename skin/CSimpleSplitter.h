#pragma once
// Lays out N panes in one direction (orientation 1: side by side with
// upright bars; otherwise stacked with lying bars) with bars of a fixed
// thickness. Each pane keeps its share of the space across resizes; no pane
// gets less than the minimum while there is room for it. Dragging a bar
// shows a halftone tracker over it and, at the release, gives the two panes
// beside it their new shares.
//
// User-interface thread only. The panes are not owned; they are watched.

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class CSimpleSplitter : public QWidget {
public:
    static constexpr unsigned kSideBySide = 1;
    static constexpr int kFirstPaneId = 0xE900;

    CSimpleSplitter(int panes, unsigned orientation, int minSize, int thickness);
    ~CSimpleSplitter() override;

    // Puts the splitter into parent over its whole client area.
    bool Create(QWidget* parent, int id);
    int GetControlId() const { return m_nControlId; }
    // Makes pane a child of the splitter in pane index's place, shown.
    bool CreatePane(int index, QWidget* pane);
    // Records pane and moves it to pane index's place.
    void SetPane(int index, QWidget* pane);
    QWidget* GetPane(int index) const;
    virtual void SetActivePane(int index);
    // The pane that holds the focus, with its index; null when none does.
    QWidget* GetActivePane(int* index = nullptr) const;
    // Sizes in any unit; the panes are moved at once.
    void SetPaneSizes(const QList<int>& sizes);
    QRect GetPaneRect(int index) const;
    QRect GetBarRect(int index) const { return GetPaneRect(index); }

    const QList<int>& GetShares() const { return m_shares; }
    const QList<int>& GetPositions() const { return m_positions; }
    int GetThickness() const { return m_nThickness; }
    void SetThickness(int thickness);
    bool IsTracking() const { return m_nTrackedBar > 0; }
    int GetTrackerPosition() const { return m_nTrackerPosition; }

protected:
    void RecalcLayout();
    void ResizePanes();
    // Empty paths are skipped; a picture that does not load leaves its bar plain.
    void LoadBarImage(const QString& horizontal, const QString& vertical);

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool SideBySide() const { return m_nOrientation == kSideBySide; }
    int Along(const QPoint& point) const { return SideBySide() ? point.x() : point.y(); }
    int Length() const { return SideBySide() ? width() : height(); }
    int Space() const { return Length() - (m_nPanes - 1) * m_nThickness; }
    QRect BarRectBefore(int position, int length) const;
    void MoveTracker();

    const int m_nPanes;
    const unsigned m_nOrientation;
    const int m_nMinSize;
    int m_nThickness;
    QPixmap m_horizontalBar;
    QPixmap m_verticalBar;
    int m_nTrackedBar = 0;
    int m_nTrackerPosition = 0;
    int m_nTrackerLength = 0;
    int m_nTrackerOffset = 0;
    QList<QPointer<QWidget>> m_panes;
    QList<int> m_shares;
    QList<int> m_positions;
    int m_nControlId = 0;
    QWidget* m_tracker = nullptr;
};
