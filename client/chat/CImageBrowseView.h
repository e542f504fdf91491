#pragma once
// The picture area of the picture viewer: one picture at its natural size,
// at the top and centred across when the view is wider, on white, with
// scroll bars when it is larger than the view. No zoom.
// User-interface thread only.

#include <QAbstractScrollArea>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class CImageBrowseView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CImageBrowseView(QWidget* parent = nullptr);

    // Replaces the picture; false when the file cannot be decoded (the view
    // then shows white only).
    bool LoadImage(const QString& path);
    // (0, 0) without a picture.
    QSize GetImageSize() const;
    // Where the picture lies in view coordinates (before scrolling).
    QRect GetImageRect() const;
    // Scroll ranges, page and line steps from the picture and the view.
    void UpdateScrollSizes();

    QString ImagePath() const { return m_path; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QString m_path;
    QImage m_image;
};
