// Feeds arbitrary bytes to the skin document as the text of a skin file,
// from memory, then runs every lookup and every element reader over the
// parsed document with each name the document holds (and a few that no
// skin may hold). Nothing may crash, and a failed read must say why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include "skin/CSkinManager.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// The "name" attributes of the document, in document order, at most limit.
QStringList namesIn(const pugi::xml_document& document, int limit) {
    QStringList names;
    for (const pugi::xpath_node& found : document.select_nodes("//@name")) {
        names << QString::fromUtf8(found.attribute().value());
        if (names.size() >= limit)
            break;
    }
    return names;
}

void runLookups(const SkinDocumentPtr& document, const QString& name) {
    for (const SkinXPath& path : {SkinXPath::Property(name), SkinXPath::PropertyEx(name),
                                  SkinXPath::Element("font", name)}) {
        qint32 number = 0;
        bool flag = false;
        SkinColorRef color = 0;
        QSize size;
        SkinRect rect;
        QString text;
        QPoint point;
        SkinLogFont font;
        CSkinManager::GetSinglePropertyValue(document, path, number);
        CSkinManager::GetSinglePropertyValue(document, path, flag);
        CSkinManager::GetSinglePropertyValue(document, path, color);
        CSkinManager::GetSinglePropertyValue(document, path, size);
        CSkinManager::GetSinglePropertyValue(document, path, rect);
        CSkinManager::GetSinglePropertyValue(document, path, text);
        CSkinManager::GetSinglePropertyValue(document, path, point);
        CSkinManager::GetSinglePropertyValue(document, path, font);
        check(font.lfFaceName.size() <= SkinLogFont::kMaxFaceNameBytes);
    }
}

// Runs one reader on a fresh record; a failure that wrote a text must have
// written a full sentence.
template <typename Record, typename Reader>
void runReader(const CSkinManager& manager, const QString& name, Reader reader) {
    Record record;
    QString error;
    if (!(manager.*reader)(name, record, error) && !error.isEmpty())
        check(error.endsWith(QStringLiteral(").")));
}

void runReaders(const CSkinManager& manager, const QString& name) {
    runReader<_tagSkinControlBaseData>(manager, name, &CSkinManager::ReadSkinCustomInfo);
    runReader<_tagSkinPictureObjData>(manager, name, &CSkinManager::ReadSkinPictureObjInfo);
    runReader<_tagSkinTextObjData>(manager, name, &CSkinManager::ReadSkinTextObjInfo);
    runReader<_tagSkinBitmapButtonData>(manager, name, &CSkinManager::ReadSkinBitmapButtonInfo);
    runReader<_tagSkinTabButtonData>(manager, name, &CSkinManager::ReadSkinTabButtonInfo);
    runReader<_tagSkinSelectBitmapButtonData>(manager, name,
                                              &CSkinManager::ReadSkinSelectBitmapButtonInfo);
    runReader<_tagSkinHyperlinkBitmapButtonData>(manager, name,
                                                 &CSkinManager::ReadSkinHyperlinkBitmapButtonInfo);
    runReader<_tagSkinDefaultButtonData>(manager, name, &CSkinManager::ReadSkinDefaultButtonInfo);
    runReader<_tagSkinCheckBoxButtonData>(manager, name, &CSkinManager::ReadSkinCheckBoxButtonInfo);
    runReader<_tagSkinRadioButtonData>(manager, name, &CSkinManager::ReadSkinRadioButtonInfo);
    runReader<_tagSkinStaticData>(manager, name, &CSkinManager::ReadSkinStaticInfo);
    runReader<_tagSkinHyperLinkData>(manager, name, &CSkinManager::ReadSkinHyperLinkInfo);
    runReader<_tagSkinFlatSplitterWndData>(manager, name,
                                           &CSkinManager::ReadSkinFlatSplitterWndInfo);
    runReader<_tagSkinSimpleSplitterWndData>(manager, name,
                                             &CSkinManager::ReadSkinSimpleSplitterWndInfo);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    SkinDocumentPtr document;
    try {
        document = CSkinManager::LoadDocument(bytes);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!document)
        return 0;
    const CSkinManager manager(document, QStringLiteral("/skins/01/"));
    QStringList names = namesIn(*document, 32);
    names << QString() << QStringLiteral("a'b") << QStringLiteral("\"]|//*[@name=\"");
    for (const QString& name : names) {
        runLookups(document, name);
        runReaders(manager, name);
    }
    return 0;
}
