// A reader that nobody here wrote: LibreOffice turns the writer's RTF into a
// PDF, and the picture must stand on the page with its pixels, both as
// written (LibreOffice takes the PNG) and as an older reader sees it: only
// the metafile around the bitmap.
//
// Each conversion has its own profile folder and HOME, so tests may run side
// by side and as any user; a conversion that hangs is ended, with every
// process it started, after a time-out.

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

#include "platform/rtf/RtfWriter.h"
#include "tests/platform/rtf/RtfTestSupport.h"

using namespace rtftest;

namespace {

const QString kOffice = QStringLiteral("/usr/bin/soffice");
constexpr int kConversionTimeoutMs = 180000;
constexpr int kToolTimeoutMs = 60000;

// The picture: four coloured quarters, so that a reader that turns, mirrors
// or swaps the colour channels shows the wrong colour in a quarter. An odd
// width pads every bitmap row.
constexpr int kWidth = 30;
constexpr int kHeight = 20;
// Shown at four times its size: 120 x 80 pixels at 96 dpi.
constexpr int kShownWidth = 4 * kWidth;
constexpr int kShownHeight = 4 * kHeight;

QRgb quarterColour(bool right, bool bottom) {
    if (!bottom)
        return right ? qRgb(0, 200, 0) : qRgb(220, 0, 0);
    return right ? qRgb(240, 220, 0) : qRgb(0, 0, 210);
}

QImage quarters() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, quarterColour(x >= kWidth / 2, y >= kHeight / 2));
    }
    return image;
}

QByteArray writtenPicture() {
    QTextDocument document;
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:pic")),
                         quarters());
    QTextImageFormat picture;
    picture.setName(QStringLiteral("mem:pic"));
    picture.setWidth(kShownWidth);
    picture.setHeight(kShownHeight);
    QTextCursor(&document).insertImage(picture);
    return platform::RtfWriter::write(document);
}

struct Outcome {
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
};

// Runs the program in a process group of its own; past the time-out the
// whole group is killed.
Outcome run(const QString& program, const QStringList& arguments, const QString& home,
            int timeoutMs) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(program, arguments);
    Outcome outcome;
    if (!process.waitForStarted(kToolTimeoutMs))
        return outcome;
    const pid_t group = pid_t(process.processId());
    if (!process.waitForFinished(timeoutMs)) {
        ::kill(-group, SIGKILL);
        process.waitForFinished(kToolTimeoutMs);
        outcome.output = process.readAll();
        return outcome;
    }
    outcome.finished = process.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = process.exitCode();
    outcome.output = process.readAll();
    return outcome;
}

bool nearColour(QRgb got, QRgb want) {
    constexpr int kTolerance = 12;
    return std::abs(qRed(got) - qRed(want)) <= kTolerance &&
           std::abs(qGreen(got) - qGreen(want)) <= kTolerance &&
           std::abs(qBlue(got) - qBlue(want)) <= kTolerance;
}

bool isPaper(QRgb pixel) {
    return qRed(pixel) > 235 && qGreen(pixel) > 235 && qBlue(pixel) > 235;
}

// Where anything but paper is on the page.
QRect inkOf(const QImage& page) {
    QRect ink;
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            if (!isPaper(line[x]))
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// Every pixel of each quarter, a few pixels away from its edges, has the
// quarter's colour; the first one that does not is reported.
void expectQuarters(const QImage& page, const QRect& picture) {
    constexpr int kInset = 3;
    const int halfWidth = picture.width() / 2;
    const int halfHeight = picture.height() / 2;
    for (const bool bottom : {false, true}) {
        for (const bool right : {false, true}) {
            const QRect quarter(picture.left() + (right ? halfWidth : 0),
                                picture.top() + (bottom ? halfHeight : 0), halfWidth, halfHeight);
            const QRect inner = quarter.adjusted(kInset, kInset, -kInset, -kInset);
            const QRgb want = quarterColour(right, bottom);
            for (int y = inner.top(); y <= inner.bottom(); ++y) {
                for (int x = inner.left(); x <= inner.right(); ++x) {
                    const QRgb got = page.pixel(x, y);
                    if (!nearColour(got, want)) {
                        ADD_FAILURE() << "quarter " << (bottom ? "bottom " : "top ")
                                      << (right ? "right" : "left") << " at " << x << ","
                                      << y << ": got " << std::hex << got << ", want " << want;
                        return;
                    }
                }
            }
        }
    }
}

}  // namespace

TEST(RtfLibreOffice, ShowsThePictureAsWrittenAndFromTheMetafileAlone) {
    if (!QFile::exists(kOffice))
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray written = writtenPicture();
    const struct {
        const char* name;
        QByteArray rtf;
    } forms[] = {
        {"written", written},
        {"metafile", asAnOlderReaderSeesIt(written)},
    };
    QStringList arguments = {
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("-env:UserInstallation=") +
            QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString(),
        QStringLiteral("--convert-to"),
        QStringLiteral("pdf"),
        QStringLiteral("--outdir"),
        folder.path(),
    };
    for (const auto& form : forms) {
        QFile file(folder.filePath(QLatin1String(form.name) + QStringLiteral(".rtf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(form.rtf), form.rtf.size());
        arguments.append(file.fileName());
    }
    ASSERT_TRUE(forms[1].rtf.contains("{\\pict\\wmetafile8")) << forms[1].rtf.toStdString();
    ASSERT_FALSE(forms[1].rtf.contains("\\pngblip"));

    const Outcome conversion = run(kOffice, arguments, folder.path(), kConversionTimeoutMs);
    ASSERT_TRUE(conversion.finished) << "LibreOffice did not finish: "
                                     << conversion.output.toStdString();
    ASSERT_EQ(conversion.exitCode, 0) << conversion.output.toStdString();

    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const QString pdf = folder.filePath(QLatin1String(form.name) + QStringLiteral(".pdf"));
        ASSERT_TRUE(QFile::exists(pdf)) << conversion.output.toStdString();

        // One picture on the page: the two forms are one picture.
        const Outcome list =
            run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, folder.path(),
                kToolTimeoutMs);
        ASSERT_TRUE(list.finished && list.exitCode == 0) << list.output.toStdString();
        const QList<QByteArray> lines = list.output.trimmed().split('\n');
        EXPECT_EQ(lines.size(), 3) << list.output.toStdString();  // two heading lines

        const QString pagePrefix = folder.filePath(QLatin1String(form.name) + "-page");
        const Outcome render =
            run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), pdf, pagePrefix},
                folder.path(), kToolTimeoutMs);
        ASSERT_TRUE(render.finished && render.exitCode == 0) << render.output.toStdString();
        const QImage page =
            QImage(pagePrefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(page.isNull());
        const QRect picture = inkOf(page);
        EXPECT_NEAR(picture.width(), kShownWidth, 2);
        EXPECT_NEAR(picture.height(), kShownHeight, 2);
        expectQuarters(page, picture);
    }
}
