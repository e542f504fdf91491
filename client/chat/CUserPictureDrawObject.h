#pragma once
// One participant as the participant drawing shows it: the user's public
// picture (asked of the picture agent when the object is made), the state
// icon, the name the label is built from, and where the item and its
// picture box were drawn last (for hit tests and the video windows).
//
// User-interface thread only; the drawer keeps its objects under its lock.

#include <vector>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "platform/WindowHandle.h"

class CPictureObj;
class QPainter;

class CUserPictureDrawObject {
public:
    // Pixels the text moves right of the state icon, and down from it.
    static constexpr int kIconTextIndent = 18;
    static constexpr int kIconTextDrop = 3;
    // Pixels between the two lines of the two-line form.
    static constexpr int kSecondLineDrop = 18;

    // Asks for the user's picture at once (RequestPicture with ownerWindow).
    CUserPictureDrawObject(platform::WindowHandle ownerWindow, const QString& userId,
                           const QString& name, int imageIndex);
    // Cancels a picture download still running.
    virtual ~CUserPictureDrawObject();

    CUserPictureDrawObject(const CUserPictureDrawObject&) = delete;
    CUserPictureDrawObject& operator=(const CUserPictureDrawObject&) = delete;

    void SetImage(int index) { m_nImageIndex = index; }
    int GetImage() const { return m_nImageIndex; }
    void SetName(const QString& name) { m_strName = name; }
    // Drops the picture; loads the file when one is named. The file is kept
    // only when it held a picture.
    void SetPicture(const QString& file);
    // Cancels a running download, then asks the picture agent again: a
    // cached picture is loaded at once, a download reports to window.
    void RequestPicture(platform::WindowHandle window);

    // The picture (or, without one, the no-picture image at its size)
    // fitted into the box and centred. True when the box is the one of the
    // previous drawing.
    bool DrawPicture(QPainter& painter, const QRect& pictureBox, const CPictureObj* noPicture,
                     QSize noPictureSize);
    // The state icon (when the list holds it) and the texts: one line
    // "<label> (<state>)", or the label over "(<state>)".
    void DrawTexts(QPainter& painter, const std::vector<QImage>* imageList, const QRect& textRect,
                   const QColor& textColor, bool twoLines) const;
    // The label the participant list gives the user, from the directory as
    // it is now and the name.
    QString GetPresentationText() const;
    // The state text of the image index.
    QString GetStateText() const;

    bool ContainsPoint(const QPoint& point) const { return m_rcItem.contains(point); }
    void SetBounds(const QRect& itemRect) { m_rcItem = itemRect; }
    QRect GetBounds() const { return m_rcItem; }
    QRect GetPictureRect() const { return m_rcPicture; }
    QString GetPictureFile() const { return m_strPictureFile; }
    QString GetName() const { return m_strName; }
    QString GetUserId() const { return m_strUserId; }
    int GetPictureRequest() const { return m_nPictureRequest; }

private:
    void CancelPictureRequest();

    QString m_strUserId;
    QString m_strName;
    int m_nImageIndex = 0;
    int m_nPictureRequest = -1;
    QImage m_picture;
    QString m_strPictureFile;
    QSize m_pictureSize;  // 0 x 0 until first needed
    QRect m_rcItem;
    QRect m_rcPicture;
};
