#include "client/chat/WhisperInputPictures.h"

#include <QMovie>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QUrl>

#include "core/CImageDataObject.h"

namespace {

// Every animated picture gets a resource name of its own, so two copies of
// one emoticon move independently and a reused name never shows another.
QUrl nextMovieResource() {
    static quint64 next = 0;
    return QUrl(QStringLiteral("tessaly-movie:%1").arg(++next));
}

}  // namespace

namespace chat {

bool InsertAnimatedPicture(QTextEdit& input, const QString& path) {
    if (path.isEmpty())
        return false;
    auto* movie = new QMovie(path, QByteArray(), &input);
    if (!movie->isValid() || !movie->jumpToFrame(0) || movie->currentImage().isNull()) {
        delete movie;
        return false;
    }
    QTextDocument* document = input.document();
    const QUrl name = nextMovieResource();
    document->addResource(QTextDocument::ImageResource, name, movie->currentImage());
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(movie->currentImage().width());
    format.setHeight(movie->currentImage().height());
    QTextCursor cursor = input.textCursor();
    cursor.insertImage(format);
    input.setTextCursor(cursor);

    // Each new frame replaces the resource; the input repaints it in place.
    const QPointer<QTextDocument> target(document);
    QObject::connect(movie, &QMovie::frameChanged, &input, [movie, target, name, &input] {
        if (target == nullptr)
            return;
        target->addResource(QTextDocument::ImageResource, name, movie->currentImage());
        input.viewport()->update();
    });
    // The document drops its resources when it is cleared; the movie goes
    // with it.
    QObject::connect(document, &QTextDocument::contentsChanged, movie, [movie, target, name] {
        if (target != nullptr && target->isEmpty())
            movie->deleteLater();
    });
    movie->start();
    return true;
}

bool InsertStaticPicture(QTextEdit& input, const QImage& bitmap) {
    QTextCursor cursor = input.textCursor();
    if (!CImageDataObject::InsertIntoRichEdit(cursor, bitmap))
        return false;
    input.setTextCursor(cursor);
    return true;
}

}  // namespace chat
