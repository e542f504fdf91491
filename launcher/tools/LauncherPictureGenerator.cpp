// Draws the two pictures of Launcher's default progress window:
//   launcher_picture_generator <output folder>
// Only shapes and fills, never text, so the result depends on no installed
// font and every run writes the same bytes. Sizes and places match the
// default "Launcher.xml".
#include <cstdio>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>

namespace {

// Pictures carry the screen's usual 96 pixels per inch, so a reader that
// measures them by their extent gets their pixel size back.
constexpr int kDotsPerMeterAt96Dpi = 3780;

constexpr int kWindowWidth = 400;
constexpr int kWindowHeight = 150;
constexpr int kBarWidth = 360;
constexpr int kBarHeight = 12;
constexpr int kBarLeft = 20;
constexpr int kBarTop = 118;

QImage newPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    image.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    return image;
}

QImage background() {
    QImage image = newPicture(kWindowWidth, kWindowHeight);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, kWindowHeight);
    sky.setColorAt(0, QColor(0x3a, 0x6e, 0xb4));
    sky.setColorAt(1, QColor(0x1f, 0x45, 0x7a));
    painter.fillRect(image.rect(), sky);
    // A mark of three rising leaves above the bar.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd8, 0xe8, 0xff));
    painter.drawEllipse(QRect(170, 28, 24, 56));
    painter.drawEllipse(QRect(198, 20, 24, 64));
    painter.drawEllipse(QRect(226, 28, 24, 56));
    // The empty groove of the bar.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(QColor(0x10, 0x26, 0x48));
    painter.drawRect(kBarLeft - 1, kBarTop - 1, kBarWidth + 2, kBarHeight + 2);
    return image;
}

QImage progressBar() {
    QImage image = newPicture(kBarWidth, kBarHeight);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 0, kBarHeight);
    fill.setColorAt(0, QColor(0x9c, 0xe0, 0x6a));
    fill.setColorAt(1, QColor(0x4c, 0xa8, 0x2a));
    painter.fillRect(image.rect(), fill);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: launcher_picture_generator <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder))
        return 1;
    const bool saved = background().save(folder + QStringLiteral("/LauncherBackground.png")) &&
                       progressBar().save(folder + QStringLiteral("/LauncherProgress.png"));
    return saved ? 0 : 1;
}
