#include "core/CImageDataObject.h"

#include <atomic>

#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace {

// Each inserted picture gets a resource name of its own, so two inserts of
// one bitmap give two independent pictures.
QUrl newPictureName() {
    static std::atomic<quint64> counter{0};
    return QUrl(QStringLiteral("tessaly-picture:%1").arg(++counter));
}

}  // namespace

bool CImageDataObject::InsertIntoRichEdit(QTextCursor& cursor, const QImage& bitmap) {
    // document() of a null cursor is not safe to call.
    if (cursor.isNull() || bitmap.isNull()) {
        return false;
    }
    QTextDocument* document = cursor.document();
    const QUrl name = newPictureName();
    // A deep copy: the caller's bitmap may change after the insert.
    document->addResource(QTextDocument::ImageResource, name, QVariant(bitmap.copy()));
    QTextImageFormat format;
    format.setName(name.toString());
    cursor.insertImage(format);
    return true;
}
