#pragma once
// The transfer state of one recipient row: a range, a position and the
// percent it makes, and the text drawn over the bar (the percent, or a state
// such as "전송 대기중입니다."). It is a value kept by the recipient list's
// model, not a window; Paint draws it into a cell the way the bar looks:
// a light frame, the blue bar from the left, and the text centred, white
// where it lies over the bar and black beside it.
//
// A plain value; drawn on the user-interface thread.

#include <QString>

class QPainter;
class QRect;

class CProgressCtrlEx {
public:
    static constexpr int kDefaultMaximum = 100;

    CProgressCtrlEx();

    // position and percent 0, text "0 %".
    void SetRange(int minimum, int maximum);
    // With showPercent the text becomes "<percent> %"; else the text stays.
    void SetPos(int position, bool showPercent);
    void SetText(const QString& text);

    int GetPos() const { return m_nPosition; }
    int GetPercent() const { return m_nPercent; }
    QString GetText() const { return m_strText; }
    int GetMinimum() const { return m_nMinimum; }
    int GetMaximum() const { return m_nMaximum; }

    // How many pixels of a bar `width` pixels wide the blue part takes at
    // `percent`: the share of the inside (width less the two frame pixels),
    // kept one pixel short of the inside's end until the transfer is done,
    // and the whole width less one at exactly 100.
    static int FillWidth(int percent, int width);

    // Draws the bar into `bar` (the cell less one pixel above and below).
    void Paint(QPainter& painter, const QRect& bar) const;

private:
    int m_nPosition = 0;
    int m_nMinimum = 0;
    int m_nMaximum = kDefaultMaximum;
    int m_nPercent = 0;
    QString m_strText;
};
