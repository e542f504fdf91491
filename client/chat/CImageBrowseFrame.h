#pragma once
// A plain top-level window showing one picture file at its natural size (a
// participant's full-size user picture, for one). It opens sized to the
// picture, capped to the screen and centred on it; the user can move,
// resize, minimise, scroll and close it, but not maximise it. Each call of
// OpenImageBrowser opens a new, independent viewer, which frees itself when
// it is closed; closing the window that opened it leaves it open.
// User-interface thread only.

#include <QString>
#include <QWidget>

class CImageBrowseView;

class CImageBrowseFrame : public QWidget {
    Q_OBJECT
public:
    // Opens a viewer of the picture with the window title. owner (may be
    // null) only picks the screen it opens on; the viewer does not belong to
    // it. The returned frame deletes itself when closed; a picture that
    // cannot be decoded closes it at once, without a message.
    static CImageBrowseFrame* OpenImageBrowser(const QString& title, const QString& path,
                                               QWidget* owner = nullptr);

    CImageBrowseFrame();

    // Title and picture, and the initial size of the window (0 x 0: sized to
    // the picture). Set before Create.
    void SetImageInfo(const QString& title, const QString& path, int width, int height);
    // Loads the picture, sizes, centres and shows the window on the screen;
    // when the picture cannot be decoded, queues the window's close instead.
    void Create(QScreen* screen);

    CImageBrowseView* View() const { return m_view; }

private:
    void PlaceOnScreen(QScreen* screen);

    QString m_title;
    QString m_path;
    int m_nInitialWidth = 0;
    int m_nInitialHeight = 0;
    CImageBrowseView* m_view = nullptr;
};
