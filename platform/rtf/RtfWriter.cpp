#include "platform/rtf/RtfWriter.h"

#include <array>
#include <cmath>

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QUrl>

#include "platform/Cp949Codec.h"
#include "platform/FontUnits.h"
#include "platform/rtf/RtfPicture.h"

namespace platform {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kHexDigitsPerLine = 128;
constexpr int kListIndentTwips = 360;
// The bitmap of a picture's metafile has at most this many pixels (1.5 MiB
// at 24 bits, 3 MiB of hex): the readers that take the PNG see every pixel,
// the others a picture stretched to the same size, and a message with a
// screenshot stays within the 8 MB of RTF that a chat peer takes.
constexpr qint64 kMaxMetafilePixels = 512 * 1024;
constexpr char kHexDigits[] = "0123456789abcdef";

// The code page 949 bytes of one UTF-16 unit, looked up once per unit and
// kept for the thread: 0 = not looked up yet, 0xFFFF = not in the code page.
class KoreanBytes {
public:
    quint16 of(char16_t unit) {
        quint16& entry = table_[unit];
        if (entry == 0) {
            const QByteArray bytes = Cp949Codec::encode(QString(QChar(unit)));
            if (bytes.size() == 2)
                entry = quint16(quint8(bytes[0]) << 8 | quint8(bytes[1]));
            else if (bytes.size() == 1 && bytes[0] != '?')
                entry = quint8(bytes[0]);
            else
                entry = 0xFFFF;
        }
        return entry;
    }

private:
    std::array<quint16, 65536> table_{};
};

KoreanBytes& koreanBytes() {
    thread_local auto* table = new KoreanBytes;
    return *table;
}

struct RunProperties {
    int font = 0;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
    QTextCharFormat::VerticalAlignment verticalAlignment = QTextCharFormat::AlignNormal;
    int foreground = 0;
    int background = 0;
};

struct ParagraphProperties {
    const char* alignment = "\\ql";
    int leftTwips = 0;
    int firstLineTwips = 0;
    int rightTwips = 0;
    QTextList* list = nullptr;
    bool operator==(const ParagraphProperties& other) const {
        return std::strcmp(alignment, other.alignment) == 0 && leftTwips == other.leftTwips &&
               firstLineTwips == other.firstLineTwips && rightTwips == other.rightTwips &&
               list == other.list;
    }
};

const char* underlineWord(QTextCharFormat::UnderlineStyle style) {
    switch (style) {
        case QTextCharFormat::NoUnderline:
            return "\\ulnone";
        case QTextCharFormat::DotLine:
            return "\\uld";
        case QTextCharFormat::DashUnderline:
            return "\\uldash";
        case QTextCharFormat::DashDotLine:
            return "\\uldashd";
        case QTextCharFormat::DashDotDotLine:
            return "\\uldashdd";
        case QTextCharFormat::WaveUnderline:
        case QTextCharFormat::SpellCheckUnderline:
            return "\\ulwave";
        default:
            return "\\ul";
    }
}

bool isBulletStyle(QTextListFormat::Style style) {
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

int twipsFromPixels(double pixels) {
    return int(std::lround(pixels * kTwipsPerPixel));
}

class RtfWriteSession {
public:
    explicit RtfWriteSession(const QTextDocument& document) : document_(document) {}

    QByteArray write();

private:
    void collectTables();
    int fontIndex(const QTextCharFormat& format);
    int colorIndex(const QBrush& brush);
    RunProperties propertiesOf(const QTextCharFormat& format);
    QString faceOf(const QTextCharFormat& format) const;
    ParagraphProperties paragraphOf(const QTextBlock& block) const;

    void writeParagraph(const QTextBlock& block, const ParagraphProperties& paragraph);
    void writeListText(const QTextBlock& block, QTextList* list);
    void writeRunProperties(const RunProperties& run);
    void writeText(const QString& text);
    void writeEscaped(QByteArray& out, const QString& text);
    static void writeCharacter(QByteArray& out, QChar ch, KoreanBytes& korean);
    void writeImage(const QTextImageFormat& format);
    void writeHex(const QByteArray& data);
    QImage resolveImage(const QString& name) const;
    void word(const char* text);
    void word(const char* text, int parameter);

    const QTextDocument& document_;
    QStringList faces_;
    QHash<QString, int> faceIndex_;
    QList<QRgb> colors_;
    QHash<QRgb, int> colorIndex_;
    int bulletFont_ = -1;
    QByteArray body_;
    RunProperties current_;
    bool afterWord_ = false;
};

QByteArray RtfWriteSession::write() {
    collectTables();
    body_.reserve(document_.characterCount() * 2 + 256);
    ParagraphProperties previous;
    bool first = true;
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
        const ParagraphProperties paragraph = paragraphOf(block);
        if (first || !(paragraph == previous)) {
            writeParagraph(block, paragraph);
            previous = paragraph;
            first = false;
        } else if (paragraph.list) {
            writeListText(block, paragraph.list);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                for (int i = 0; i < fragment.length(); ++i)
                    writeImage(format.toImageFormat());
                continue;
            }
            writeRunProperties(propertiesOf(format));
            writeText(fragment.text());
        }
        word("\\par");
        body_.append("\r\n");
        afterWord_ = false;
    }

    QByteArray out;
    out.reserve(body_.size() + 1024);
    out.append("{\\rtf1\\ansi\\ansicpg949\\deff0{\\fonttbl");
    for (qsizetype i = 0; i < faces_.size(); ++i) {
        out.append("{\\f").append(QByteArray::number(i));
        out.append(int(i) == bulletFont_ ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset129 ");
        writeEscaped(out, faces_[i]);
        out.append(";}");
    }
    out.append("}\r\n{\\colortbl ;");
    for (const QRgb color : colors_) {
        out.append("\\red").append(QByteArray::number(qRed(color)));
        out.append("\\green").append(QByteArray::number(qGreen(color)));
        out.append("\\blue").append(QByteArray::number(qBlue(color))).append(';');
    }
    out.append("}\r\n\\viewkind4\\uc1");
    out.append(body_);
    out.append("}\r\n");
    return out;
}

void RtfWriteSession::collectTables() {
    const QString defaultFace = faceOf(QTextCharFormat());
    faces_.append(defaultFace);
    faceIndex_.insert(defaultFace, 0);
    bool anyBullets = false;
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
        if (const QTextList* list = block.textList())
            anyBullets = anyBullets || isBulletStyle(list->format().style());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                continue;
            fontIndex(format);
            colorIndex(format.foreground());
            colorIndex(format.background());
        }
    }
    if (anyBullets) {
        bulletFont_ = int(faces_.size());
        faces_.append(QStringLiteral("Symbol"));
    }
}

QString RtfWriteSession::faceOf(const QTextCharFormat& format) const {
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    const QStringList defaults = document_.defaultFont().families();
    if (!defaults.isEmpty() && !defaults.first().isEmpty())
        return defaults.first();
    return document_.defaultFont().family();
}

int RtfWriteSession::fontIndex(const QTextCharFormat& format) {
    const QString face = faceOf(format);
    const auto found = faceIndex_.constFind(face);
    if (found != faceIndex_.constEnd())
        return *found;
    const int index = int(faces_.size());
    faces_.append(face);
    faceIndex_.insert(face, index);
    return index;
}

int RtfWriteSession::colorIndex(const QBrush& brush) {
    if (brush.style() == Qt::NoBrush)
        return 0;
    const QRgb color = brush.color().rgb();
    const auto found = colorIndex_.constFind(color);
    if (found != colorIndex_.constEnd())
        return *found;
    colors_.append(color);
    const int index = int(colors_.size());
    colorIndex_.insert(color, index);
    return index;
}

RunProperties RtfWriteSession::propertiesOf(const QTextCharFormat& format) {
    RunProperties run;
    run.font = fontIndex(format);
    double points = 0;
    if (format.hasProperty(QTextFormat::FontPointSize))
        points = format.fontPointSize();
    else if (format.hasProperty(QTextFormat::FontPixelSize))
        points = format.intProperty(QTextFormat::FontPixelSize) * 0.75;
    else if (document_.defaultFont().pointSizeF() > 0)
        points = document_.defaultFont().pointSizeF();
    run.halfPoints = points > 0 ? halfPointsFromPoints(points) : 24;
    run.bold = format.fontWeight() >= QFont::DemiBold;
    run.italic = format.fontItalic();
    run.strike = format.fontStrikeOut();
    run.underline = format.underlineStyle();
    if (run.underline == QTextCharFormat::NoUnderline && format.fontUnderline())
        run.underline = QTextCharFormat::SingleUnderline;
    run.verticalAlignment = format.verticalAlignment();
    run.foreground = colorIndex(format.foreground());
    run.background = colorIndex(format.background());
    return run;
}

ParagraphProperties RtfWriteSession::paragraphOf(const QTextBlock& block) const {
    const QTextBlockFormat format = block.blockFormat();
    ParagraphProperties paragraph;
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        paragraph.alignment = "\\qc";
    else if (horizontal & Qt::AlignJustify)
        paragraph.alignment = "\\qj";
    else if (horizontal & Qt::AlignRight)
        paragraph.alignment = "\\qr";
    paragraph.list = block.textList();
    if (paragraph.list) {
        // The hanging bullet of a Windows rich edit list, where the text
        // starts as it is shown here.
        const qreal shownLeft =
            format.leftMargin() + paragraph.list->format().indent() * document_.indentWidth();
        paragraph.leftTwips = shownLeft > 0 ? twipsFromPixels(shownLeft) : 2 * kListIndentTwips;
        paragraph.firstLineTwips = -std::min(kListIndentTwips, paragraph.leftTwips);
        return paragraph;
    }
    paragraph.leftTwips =
        twipsFromPixels(format.leftMargin() + format.indent() * document_.indentWidth());
    paragraph.firstLineTwips = twipsFromPixels(format.textIndent());
    paragraph.rightTwips = twipsFromPixels(format.rightMargin());
    return paragraph;
}

void RtfWriteSession::writeParagraph(const QTextBlock& block,
                                     const ParagraphProperties& paragraph) {
    word("\\pard");
    if (paragraph.list) {
        writeListText(block, paragraph.list);
        if (isBulletStyle(paragraph.list->format().style())) {
            body_.append("{\\*\\pn\\pnlvlblt\\pnf").append(QByteArray::number(bulletFont_));
            body_.append("\\pnindent0{\\pntxtb\\'b7}}");
        } else {
            body_.append("{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}");
        }
        afterWord_ = false;
    }
    if (paragraph.firstLineTwips != 0)
        word("\\fi", paragraph.firstLineTwips);
    if (paragraph.leftTwips != 0)
        word("\\li", paragraph.leftTwips);
    if (paragraph.rightTwips != 0)
        word("\\ri", paragraph.rightTwips);
    word(paragraph.alignment);
}

// The bullet or number that a reader without lists shows; this reader and
// the Windows rich edit skip it and number the list themselves.
void RtfWriteSession::writeListText(const QTextBlock& block, QTextList* list) {
    if (isBulletStyle(list->format().style())) {
        body_.append("{\\pntext\\f").append(QByteArray::number(bulletFont_));
        body_.append("\\'b7\\tab}");
    } else {
        body_.append("{\\pntext\\f0 ").append(QByteArray::number(list->itemNumber(block) + 1));
        body_.append(".\\tab}");
    }
    afterWord_ = false;
}

void RtfWriteSession::writeRunProperties(const RunProperties& run) {
    if (run.font != current_.font)
        word("\\f", run.font);
    if (run.halfPoints != current_.halfPoints)
        word("\\fs", run.halfPoints);
    if (run.foreground != current_.foreground)
        word("\\cf", run.foreground);
    if (run.background != current_.background)
        word("\\highlight", run.background);
    if (run.bold != current_.bold)
        word(run.bold ? "\\b" : "\\b0");
    if (run.italic != current_.italic)
        word(run.italic ? "\\i" : "\\i0");
    if (run.underline != current_.underline)
        word(underlineWord(run.underline));
    if (run.strike != current_.strike)
        word(run.strike ? "\\strike" : "\\strike0");
    if (run.verticalAlignment != current_.verticalAlignment) {
        word(run.verticalAlignment == QTextCharFormat::AlignSuperScript ? "\\super"
             : run.verticalAlignment == QTextCharFormat::AlignSubScript ? "\\sub"
                                                                        : "\\nosupersub");
    }
    current_ = run;
}

void RtfWriteSession::word(const char* text) {
    body_.append(text);
    afterWord_ = true;
}

void RtfWriteSession::word(const char* text, int parameter) {
    body_.append(text).append(QByteArray::number(parameter));
    afterWord_ = true;
}

void RtfWriteSession::writeText(const QString& text) {
    KoreanBytes& korean = koreanBytes();
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (unit == '\t') {
            word("\\tab");
        } else if (unit == QChar::LineSeparator) {
            word("\\line");
        } else if (unit == QChar::ParagraphSeparator) {
            word("\\par");
        } else if (unit == QChar::Nbsp) {
            word("\\~");
            afterWord_ = false;
        } else if (unit < 0x20 || unit == QChar::ObjectReplacementCharacter) {
            continue;
        } else {
            if (afterWord_) {
                body_.append(' ');
                afterWord_ = false;
            }
            writeCharacter(body_, ch, korean);
        }
    }
}

void RtfWriteSession::writeEscaped(QByteArray& out, const QString& text) {
    KoreanBytes& korean = koreanBytes();
    for (const QChar ch : text)
        writeCharacter(out, ch, korean);
}

// ASCII as it is, code page 949 as \'hh, anything else as \uN? (one for
// each half of a surrogate pair).
void RtfWriteSession::writeCharacter(QByteArray& out, QChar ch, KoreanBytes& korean) {
    const char16_t unit = ch.unicode();
    if (unit < 0x80) {
        if (unit == '\\' || unit == '{' || unit == '}')
            out.append('\\');
        out.append(char(unit));
        return;
    }
    const quint16 bytes = ch.isSurrogate() ? 0xFFFF : korean.of(unit);
    if (bytes == 0xFFFF) {
        out.append("\\u").append(QByteArray::number(qint16(unit))).append('?');
        return;
    }
    char escaped[8];
    int length = 0;
    if (bytes > 0xFF) {
        escaped[length++] = '\\';
        escaped[length++] = '\'';
        escaped[length++] = kHexDigits[bytes >> 12];
        escaped[length++] = kHexDigits[(bytes >> 8) & 15];
    }
    escaped[length++] = '\\';
    escaped[length++] = '\'';
    escaped[length++] = kHexDigits[(bytes >> 4) & 15];
    escaped[length++] = kHexDigits[bytes & 15];
    out.append(escaped, length);
}

QImage RtfWriteSession::resolveImage(const QString& name) const {
    const QVariant resource = document_.resource(QTextDocument::ImageResource, QUrl(name));
    switch (resource.typeId()) {
        case QMetaType::QImage:
            return resource.value<QImage>();
        case QMetaType::QPixmap:
            return resource.value<QPixmap>().toImage();
        case QMetaType::QByteArray:
            return QImage::fromData(resource.toByteArray());
        default:
            return {};
    }
}

// A PNG for the readers that know shape pictures and, beside it for those
// that do not (older Windows rich edits among them), the Windows metafile
// around a bitmap that the Windows rich edit itself writes. Each reader
// shows one of the two.
void RtfWriteSession::writeImage(const QTextImageFormat& format) {
    const QImage image = resolveImage(format.name());
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return;
    const double shownWidth = format.width() > 0 ? format.width() : image.width();
    const double shownHeight = format.height() > 0 ? format.height() : image.height();
    QByteArray goal = "\\picwgoal" + QByteArray::number(twipsFromPixels(shownWidth));
    goal += "\\pichgoal" + QByteArray::number(twipsFromPixels(shownHeight));

    body_.append("{\\*\\shppict{\\pict\\pngblip\\picw").append(QByteArray::number(image.width()));
    body_.append("\\pich").append(QByteArray::number(image.height())).append(goal);
    writeHex(png);
    body_.append("}}{\\nonshppict{\\pict\\wmetafile8\\picw");
    body_.append(QByteArray::number(rtf::himetricFromPixels(image.width())));
    body_.append("\\pich").append(QByteArray::number(rtf::himetricFromPixels(image.height())));
    body_.append(goal);
    writeHex(rtf::windowsMetafileOf(image, kMaxMetafilePixels));
    body_.append("}}");
    afterWord_ = false;
}

// Lines of kHexDigitsPerLine digits, each after a line break.
void RtfWriteSession::writeHex(const QByteArray& data) {
    constexpr qsizetype kBytesPerLine = kHexDigitsPerLine / 2;
    const qsizetype lines = (data.size() + kBytesPerLine - 1) / kBytesPerLine;
    qsizetype at = body_.size();
    body_.resize(at + 2 * lines + 2 * data.size());
    char* out = body_.data();
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i % kBytesPerLine == 0) {
            out[at++] = '\r';
            out[at++] = '\n';
        }
        const auto byte = static_cast<unsigned char>(data[i]);
        out[at++] = kHexDigits[byte >> 4];
        out[at++] = kHexDigits[byte & 15];
    }
}

}  // namespace

QByteArray RtfWriter::write(const QTextDocument& document) {
    return RtfWriteSession(document).write();
}

QByteArray RtfWriter::write(const QTextDocumentFragment& fragment) {
    QTextDocument document;
    QTextCursor(&document).insertFragment(fragment);
    return write(document);
}

QByteArray RtfWriter::write(const QTextCursor& selection) {
    QTextDocument document;
    QTextCursor(&document).insertFragment(selection.selection());
    const QTextDocument* source = selection.document();
    if (source) {
        document.setBaseUrl(source->baseUrl());
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (!format.isImageFormat())
                    continue;
                const QUrl name(format.toImageFormat().name());
                const QVariant picture = source->resource(QTextDocument::ImageResource, name);
                if (picture.isValid())
                    document.addResource(QTextDocument::ImageResource, name, picture);
            }
        }
    }
    return write(document);
}

}  // namespace platform
