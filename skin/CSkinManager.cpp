#include "skin/CSkinManager.h"

#include <new>
#include <string_view>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "core/CUtil.h"
#include "platform/Cp949Codec.h"
#include "skin/SkinPropertyWalk.h"
#include "skin/SkinTexts.h"

namespace {

constexpr unsigned kLoadOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

// pugixml reads the Unicode encodings and Latin-1 only; a file that declares
// the Korean code page is decoded by the platform codec first.
bool declaresKoreanCodePage(const QByteArray& bytes) {
    if (!bytes.startsWith("<?xml")) {
        return false;
    }
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0) {
        return false;
    }
    static const QRegularExpression encoding(
        QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch match = encoding.match(QString::fromLatin1(bytes.left(end)));
    if (!match.hasMatch()) {
        return false;
    }
    static const QStringList koreanNames = {
        QStringLiteral("euc-kr"),         QStringLiteral("cp949"),
        QStringLiteral("ks_c_5601-1987"), QStringLiteral("windows-949"),
        QStringLiteral("x-windows-949"),  QStringLiteral("uhc"),
        QStringLiteral("ms949"),          QStringLiteral("ks_c_5601")};
    return koreanNames.contains(match.captured(1).toLower());
}

bool hasDuplicateAttribute(pugi::xml_node element) {
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute()) {
            if (std::string_view(a.name()) == b.name()) {
                return true;
            }
        }
    }
    return false;
}

// pugixml also accepts fragments and repeated attributes, which XML forbids:
// a skin file has exactly one root element and no attribute twice.
bool isWellFormed(const pugi::xml_document& document) {
    int roots = 0;
    for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
        roots += child.type() == pugi::node_element ? 1 : 0;
    }
    if (roots != 1) {
        return false;
    }
    // Walks the whole tree without recursion, so no nesting depth can
    // exhaust the stack.
    pugi::xml_node node = document.document_element();
    const pugi::xml_node root = node;
    while (node) {
        if (node.type() == pugi::node_element && hasDuplicateAttribute(node)) {
            return false;
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) {
            node = node.parent();
        }
        node = node == root ? pugi::xml_node() : node.next_sibling();
    }
    return true;
}

QString invalidDocumentText(const QString& path) {
    return QString::fromUtf8(skintext::kInvalidDocument).arg(path);
}

}  // namespace

CSkinManager::CSkinManager() = default;

CSkinManager::CSkinManager(SkinDocumentPtr document, const QString& imageFolder)
    : m_bOpen(document != nullptr),
      m_strImageFolder(imageFolder),
      m_document(std::move(document)) {}

CSkinManager::~CSkinManager() {
    Close();
}

bool CSkinManager::Open(const QString& skinName, const QString& fileName, QString& errorText) {
    const QString skins = CUtil::GetModuleFolder() + QStringLiteral("Skins/");
    if (!OpenFile(skins + skinName + QLatin1Char('/') + fileName, errorText)) {
        QString sharedError;
        if (!OpenFile(skins + fileName, sharedError)) {
            return false;
        }
    }
    m_strImageFolder = skins + skinName + QLatin1Char('/');
    return true;
}

void CSkinManager::Close() {
    if (m_bOpen) {
        m_document.reset();
        m_bOpen = false;
    }
}

SkinDocumentPtr CSkinManager::LoadDocument(QByteArray bytes) {
    std::shared_ptr<pugi::xml_document> document = std::make_shared<pugi::xml_document>();
    pugi::xml_encoding encoding = pugi::encoding_auto;
    if (declaresKoreanCodePage(bytes)) {
        bytes = platform::Cp949Codec::decode(bytes).toUtf8();
        encoding = pugi::encoding_utf8;
    }
    if (!document->load_buffer(bytes.constData(), size_t(bytes.size()), kLoadOptions, encoding) ||
        !isWellFormed(*document)) {
        return nullptr;
    }
    return document;
}

bool CSkinManager::OpenFile(const QString& path, QString& errorText) {
    Close();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = invalidDocumentText(path);
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        errorText = invalidDocumentText(path);
        return false;
    }
    try {
        m_document = LoadDocument(bytes);
    } catch (const std::bad_alloc&) {
        errorText = QString::fromUtf8(skintext::kParserUnavailable);
        return false;
    }
    if (!m_document) {
        errorText = invalidDocumentText(path);
        return false;
    }
    m_bOpen = true;
    return true;
}

bool CSkinManager::ParseColor(const QString& text, SkinColorRef& color) {
    QStringList pieces;
    CUtil::SplitString(text, QStringLiteral(","), pieces, false);
    if (pieces.size() < 3) {
        return false;
    }
    const auto lowByte = [&](int index) { return quint8(SkinPropertyWalk::ToLong(pieces[index])); };
    color = SkinRgb(lowByte(0), lowByte(1), lowByte(2));
    return true;
}

namespace {

pugi::xml_node selectElement(const SkinDocumentPtr& document, const SkinXPath& path) {
    if (!document) {
        return {};
    }
    SkinLookup lookup;
    return path.SelectElement(*document, lookup);
}

}  // namespace

bool CSkinManager::GetSinglePropertyValue(SkinDocumentPtr document, const SkinXPath& path,
                                          qint32& value) {
    return SkinPropertyWalk::ReadLong(selectElement(document, path), "value", value);
}

bool CSkinManager::GetSinglePropertyValue(SkinDocumentPtr document, const SkinXPath& path,
                                          bool& value) {
    return SkinPropertyWalk::ReadBool(selectElement(document, path), "value", value);
}

bool CSkinManager::GetSinglePropertyValue(SkinDocumentPtr document, const SkinXPath& path,
                                          SkinColorRef& value) {
    QString text;
    return SkinPropertyWalk::ReadText(selectElement(document, path), "value", text) &&
           ParseColor(text, value);
}

bool CSkinManager::GetSinglePropertyValue(SkinDocumentPtr document, const SkinXPath& path,
                                          QSize& value) {
    const pugi::xml_node element = selectElement(document, path);
    qint32 width = 0;
    qint32 height = 0;
    if (!SkinPropertyWalk::ReadLong(element, "width", width) ||
        !SkinPropertyWalk::ReadLong(element, "height", height)) {
        return false;
    }
    value = QSize(width, height);
    return true;
}

bool CSkinManager::GetSinglePropertyValue(SkinDocumentPtr document, const SkinXPath& path,
                                          SkinRect& value) {
    const pugi::xml_node element = selectElement(document, path);
    SkinRect rect;
    if (!SkinPropertyWalk::ReadLong(element, "left", rect.left) ||
        !SkinPropertyWalk::ReadLong(element, "top", rect.top) ||
        !SkinPropertyWalk::ReadLong(element, "right", rect.right) ||
        !SkinPropertyWalk::ReadLong(element, "bottom", rect.bottom)) {
        return false;
    }
    value = rect;
    return true;
}

bool CSkinManager::GetSinglePropertyValue(SkinDocumentPtr document, const SkinXPath& path,
                                          QString& value) {
    return SkinPropertyWalk::ReadText(selectElement(document, path), "value", value);
}

bool CSkinManager::GetSinglePropertyValue(SkinDocumentPtr document, const SkinXPath& path,
                                          QPoint& value) {
    const pugi::xml_node element = selectElement(document, path);
    qint32 x = 0;
    qint32 y = 0;
    if (!SkinPropertyWalk::ReadLong(element, "x", x) ||
        !SkinPropertyWalk::ReadLong(element, "y", y)) {
        return false;
    }
    value = QPoint(x, y);
    return true;
}

bool CSkinManager::GetSinglePropertyValue(SkinDocumentPtr document, const SkinXPath& path,
                                          SkinLogFont& value) {
    return document && ReadFont(*document, path, value) == SkinLookup::Found;
}

SkinLookup CSkinManager::ReadFont(const pugi::xml_document& document, const SkinXPath& path,
                                  SkinLogFont& font) {
    SkinLookup lookup;
    const pugi::xml_node element = path.SelectElement(document, lookup);
    if (lookup != SkinLookup::Found) {
        return lookup;
    }
    SkinLogFont read;
    const bool wellFormed =
        SkinPropertyWalk::Run(element, [&](std::string_view name, pugi::xml_node property) {
            const pugi::xml_attribute valueAttribute = property.attribute("value");
            if (!valueAttribute) {
                return false;
            }
            const char* text = valueAttribute.value();
            const qint32 number = SkinPropertyWalk::ToLong(text);
            if (name == "height") {
                read.lfHeight = number;
            } else if (name == "width") {
                read.lfWidth = number;
            } else if (name == "escapement") {
                read.lfEscapement = number;
            } else if (name == "orientation") {
                read.lfOrientation = number;
            } else if (name == "weight") {
                read.lfWeight = number;
            } else if (name == "italic") {
                read.lfItalic = quint8(number);
            } else if (name == "underline") {
                read.lfUnderline = quint8(number);
            } else if (name == "strikeout") {
                read.lfStrikeOut = quint8(number);
            } else if (name == "facename") {
                read.SetFaceName(QString::fromUtf8(text));
            }
            return true;
        });
    if (!wellFormed) {
        return SkinLookup::Malformed;
    }
    font = read;
    return SkinLookup::Found;
}
