#pragma once
// A tooltip window that paints its own text line by line (lines end at line
// feeds), sizes itself to the longest line and the number of lines, and
// shows at the mouse pointer while staying on the screen. Its owners (the
// contact tree, the user search list, the chat view) add tools - a widget,
// or a rectangle of one, with its text - and set the delay and margins.
// The tip shows when the pointer has rested on a tool for the initial delay
// and goes when the pointer leaves the tool, a button or key is pressed, or
// the pop-down time has passed.
//
// User-interface thread only.

#include <vector>

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "controls/ToolTipLayout.h"
#include "skin/SkinColor.h"

class CMultiLineToolTipCtrl : public QWidget {
public:
    enum DelayKind { kInitialDelay, kAutoPopDelay };

    // The tip belongs to owner's window and goes with it.
    explicit CMultiLineToolTipCtrl(QWidget* owner = nullptr);
    ~CMultiLineToolTipCtrl() override;

    // An empty rectangle stands for the whole widget. False for no widget.
    bool AddTool(QWidget* widget, const QString& text, const QRect& rect = QRect(), int toolId = 0);
    void DelTool(QWidget* widget, int toolId = 0);
    void UpdateTipText(const QString& text, QWidget* widget, int toolId = 0);
    QString GetToolText(QWidget* widget, int toolId = 0) const;
    int GetToolCount() const { return int(m_tools.size()); }

    void SetDelayTime(DelayKind kind, int milliseconds);
    int GetDelayTime(DelayKind kind) const;
    void SetMargin(const QMargins& margins);
    QMargins GetMargin() const { return m_margins; }

    // The text shown now, or that would be shown.
    QString GetShownText() const { return m_strText; }
    // Hides the tip; it shows again when the pointer rests on a tool.
    void Pop();

    // Only the tip itself shows its window, when the pointer rests on a tool.
    void setVisible(bool visible) override;

    SkinColorRef m_clrText = 0x000000;
    SkinColorRef m_clrBackground = 0xE1FFFF;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Tool {
        QPointer<QWidget> widget;
        int id = 0;
        QRect rect;
        QString text;
    };

    Tool* FindTool(QWidget* widget, int toolId);
    const Tool* FindTool(QWidget* widget, int toolId) const;
    // The tool under the pointer, for an event that reached receiver.
    const Tool* ToolAt(QObject* receiver, const QPoint& globalPos) const;
    void OnPointerMoved(QObject* receiver, const QPoint& globalPos);
    void ShowTip();
    void PlaceAtPointer();
    ToolTipTextSize MeasureText() const;
    void ForgetDeadTools();
    void WatchApplication(bool watch);

    std::vector<Tool> m_tools;
    QMargins m_margins;
    QString m_strText;
    // The tool the pointer rests on, whose tip shows or is due.
    QPointer<QWidget> m_currentWidget;
    int m_currentId = 0;
    QPoint m_pointer;
    QTimer m_initialTimer;
    QTimer m_autoPopTimer;
    bool m_bWatching = false;
    bool m_bShowingTip = false;
};
