// Draws the shipped built-in emoticon set into one folder:
//   emoticon_set_generator <output folder>
// writes one 19 x 19 Windows bitmap per face, the animated "wave.gif" with
// its still "wave.bmp", and "config.ini" naming them with their shortcuts.
// Only shapes in a fixed palette, never text or smoothing, so every run
// writes the same bytes and the GIF frames need no colour reduction.
#include <cstdio>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

#include "platform/IniText.h"

namespace {

constexpr int kSize = 19;
constexpr int kDotsPerMeterAt96Dpi = 3780;
// Centiseconds each frame of the animated emoticon shows.
constexpr int kFrameDelay = 25;
// The shipped stamp: fixed, so the set is the same on every build.
const QString kShippedDate = QStringLiteral("UCS20260101090000");

// The palette every face is drawn in; the GIF's colour table (16 entries).
const std::vector<QRgb> kPalette = {
    qRgb(0xff, 0xff, 0xff),  // background
    qRgb(0xff, 0xd2, 0x3c),  // face
    qRgb(0x8c, 0x5a, 0x00),  // outline
    qRgb(0x20, 0x20, 0x20),  // eyes
    qRgb(0xd0, 0x20, 0x20),  // red
    qRgb(0x80, 0x10, 0x10),  // dark red
    qRgb(0x3c, 0x8c, 0xf0),  // blue
    qRgb(0xff, 0x8c, 0xa0),  // pink
    qRgb(0x60, 0x60, 0x60),  // grey
};
enum Colour { kWhite, kFace, kOutline, kEyes, kRed, kDarkRed, kBlue, kPink, kGrey };

QColor colour(Colour c) {
    return QColor::fromRgb(kPalette[c]);
}

using Feature = std::function<void(QPainter&)>;

void pen(QPainter& p, Colour c) {
    p.setPen(QPen(colour(c), 1));
    p.setBrush(Qt::NoBrush);
}

void fill(QPainter& p, Colour c) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour(c));
}

void face(QPainter& p) {
    p.setPen(QPen(colour(kOutline), 1));
    p.setBrush(colour(kFace));
    p.drawEllipse(1, 1, 16, 16);
}

void dotEyes(QPainter& p) {
    fill(p, kEyes);
    p.drawRect(6, 6, 2, 3);
    p.drawRect(11, 6, 2, 3);
}

void closedEyes(QPainter& p) {
    pen(p, kEyes);
    p.drawLine(5, 7, 8, 7);
    p.drawLine(10, 7, 13, 7);
}

void caretEyes(QPainter& p) {
    pen(p, kEyes);
    p.drawLine(5, 8, 6, 6);
    p.drawLine(6, 6, 8, 8);
    p.drawLine(10, 8, 11, 6);
    p.drawLine(11, 6, 13, 8);
}

void smile(QPainter& p) {
    pen(p, kEyes);
    p.drawLine(5, 11, 6, 12);
    p.drawLine(7, 13, 11, 13);
    p.drawLine(12, 12, 13, 11);
}

void frown(QPainter& p) {
    pen(p, kEyes);
    p.drawLine(5, 14, 6, 13);
    p.drawLine(7, 12, 11, 12);
    p.drawLine(12, 13, 13, 14);
}

void flatMouth(QPainter& p) {
    pen(p, kEyes);
    p.drawLine(6, 13, 12, 13);
}

void openMouth(QPainter& p) {
    fill(p, kDarkRed);
    p.drawRect(5, 11, 9, 2);
    p.drawRect(6, 13, 7, 1);
    p.drawRect(7, 14, 5, 1);
}

Feature picture(std::vector<Feature> features) {
    return [features](QPainter& p) {
        face(p);
        for (const Feature& f : features)
            f(p);
    };
}

struct Emoticon {
    QString fileName;  // the picture; for the animated one its ".bmp"
    QString shortcut;
    Feature draw;
};

std::vector<Emoticon> stillEmoticons() {
    return {
        {"smile.bmp", ":)", picture({dotEyes, smile})},
        {"laugh.bmp", ":D", picture({caretEyes, openMouth})},
        {"wink.bmp", ";)",
         picture({[](QPainter& p) {
                      pen(p, kEyes);
                      p.drawLine(5, 7, 8, 7);
                      fill(p, kEyes);
                      p.drawRect(11, 6, 2, 3);
                  },
                  smile})},
        {"sad.bmp", ":(", picture({dotEyes, frown})},
        {"cry.bmp", QString::fromUtf8("ㅠㅠ"),
         picture({closedEyes, frown,
                  [](QPainter& p) {
                      fill(p, kBlue);
                      p.drawRect(6, 8, 1, 4);
                      p.drawRect(12, 8, 1, 4);
                  }})},
        {"angry.bmp", QString::fromUtf8("(화남)"),
         picture({dotEyes, flatMouth,
                  [](QPainter& p) {
                      pen(p, kRed);
                      p.drawLine(4, 4, 8, 5);
                      p.drawLine(10, 5, 14, 4);
                  }})},
        {"surprise.bmp", ":O",
         picture({dotEyes,
                  [](QPainter& p) {
                      fill(p, kDarkRed);
                      p.drawRect(8, 11, 3, 4);
                  }})},
        {"tongue.bmp", ":P",
         picture({dotEyes, flatMouth,
                  [](QPainter& p) {
                      fill(p, kRed);
                      p.drawRect(10, 13, 3, 3);
                  }})},
        {"happy.bmp", "^^",
         picture({caretEyes, smile,
                  [](QPainter& p) {
                      fill(p, kPink);
                      p.drawRect(3, 10, 2, 1);
                      p.drawRect(14, 10, 2, 1);
                  }})},
        {"sweat.bmp", QString::fromUtf8("(땀)"),
         picture({caretEyes, flatMouth,
                  [](QPainter& p) {
                      fill(p, kBlue);
                      p.drawRect(14, 3, 2, 3);
                      p.drawRect(13, 5, 1, 1);
                  }})},
        {"love.bmp", QString::fromUtf8("(하트)"),
         picture({smile,
                  [](QPainter& p) {
                      fill(p, kRed);
                      for (int x : {5, 10}) {
                          p.drawRect(x, 6, 1, 2);
                          p.drawRect(x + 2, 6, 1, 2);
                          p.drawRect(x, 7, 3, 1);
                          p.drawRect(x + 1, 8, 1, 1);
                      }
                  }})},
        {"cool.bmp", "B)",
         picture({smile,
                  [](QPainter& p) {
                      fill(p, kEyes);
                      p.drawRect(4, 6, 11, 1);
                      p.drawRect(5, 7, 4, 2);
                      p.drawRect(10, 7, 4, 2);
                  }})},
        {"sleepy.bmp", QString::fromUtf8("(졸림)"),
         picture({closedEyes,
                  [](QPainter& p) {
                      fill(p, kDarkRed);
                      p.drawRect(8, 12, 2, 2);
                      pen(p, kBlue);
                      p.drawLine(13, 1, 16, 1);
                      p.drawLine(16, 1, 13, 4);
                      p.drawLine(13, 4, 16, 4);
                  }})},
        {"kiss.bmp", ":*",
         picture({closedEyes,
                  [](QPainter& p) {
                      fill(p, kRed);
                      p.drawRect(8, 12, 3, 1);
                      p.drawRect(9, 11, 1, 3);
                  }})},
    };
}

// The waving face: the hand beside it moves up and back down.
constexpr int kWaveFrames = 4;
const int kHandHeights[kWaveFrames] = {9, 6, 3, 6};

QImage wavingFace(int frame) {
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(kPalette[kWhite]);
    QPainter p(&image);
    face(p);
    dotEyes(p);
    smile(p);
    fill(p, kOutline);
    p.drawRect(14, kHandHeights[frame] - 1, 5, 6);
    fill(p, kFace);
    p.drawRect(15, kHandHeights[frame], 3, 4);
    return image;
}

QImage render(const Feature& draw) {
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(kPalette[kWhite]);
    QPainter p(&image);
    draw(p);
    return image;
}

void appendU16(QByteArray& out, quint32 value) {
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>((value >> 8) & 0xff));
}

void appendU32(QByteArray& out, quint32 value) {
    appendU16(out, value & 0xffff);
    appendU16(out, value >> 16);
}

// A 24-bit bottom-up Windows bitmap with the 40-byte information header.
QByteArray bitmapFile(const QImage& image) {
    const int stride = (image.width() * 3 + 3) / 4 * 4;
    const quint32 bitsOffset = 14 + 40;
    const quint32 bitsSize = static_cast<quint32>(stride * image.height());
    QByteArray out;
    out.append("BM");
    appendU32(out, bitsOffset + bitsSize);
    appendU32(out, 0);
    appendU32(out, bitsOffset);
    appendU32(out, 40);
    appendU32(out, static_cast<quint32>(image.width()));
    appendU32(out, static_cast<quint32>(image.height()));
    appendU16(out, 1);
    appendU16(out, 24);
    appendU32(out, 0);
    appendU32(out, bitsSize);
    appendU32(out, kDotsPerMeterAt96Dpi);
    appendU32(out, kDotsPerMeterAt96Dpi);
    appendU32(out, 0);
    appendU32(out, 0);
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            row.append(static_cast<char>(qBlue(pixel)));
            row.append(static_cast<char>(qGreen(pixel)));
            row.append(static_cast<char>(qRed(pixel)));
        }
        row.append(QByteArray(stride - row.size(), '\0'));
        out.append(row);
    }
    return out;
}

// LZW codes of a GIF image, packed low bit first into sub-blocks. Each pixel
// goes out as its own literal code and the table is cleared before it would
// grow past the starting code width, so every code keeps that width.
class GifCodeWriter {
public:
    static constexpr int kMinCodeSize = 4;  // 16 colours
    static constexpr quint32 kClear = 1u << kMinCodeSize;
    static constexpr quint32 kEnd = kClear + 1;
    static constexpr int kCodeBits = kMinCodeSize + 1;
    // Literals between clears: the table then never reaches 2^kCodeBits
    // entries, with a margin for decoders that widen one code early.
    static constexpr int kLiteralsPerClear = (1 << kCodeBits) - (kClear + 2) - 2;

    QByteArray encode(const std::vector<quint8>& indices) {
        put(kClear);
        int sinceClear = 0;
        for (quint8 index : indices) {
            if (sinceClear == kLiteralsPerClear) {
                put(kClear);
                sinceClear = 0;
            }
            put(index);
            ++sinceClear;
        }
        put(kEnd);
        if (bitCount_ > 0)
            packed_.append(static_cast<char>(bits_ & 0xff));
        QByteArray blocks;
        blocks.append(static_cast<char>(kMinCodeSize));
        for (qsizetype at = 0; at < packed_.size(); at += 255) {
            const QByteArray block = packed_.mid(at, 255);
            blocks.append(static_cast<char>(block.size()));
            blocks.append(block);
        }
        blocks.append('\0');
        return blocks;
    }

private:
    void put(quint32 code) {
        bits_ |= code << bitCount_;
        bitCount_ += kCodeBits;
        while (bitCount_ >= 8) {
            packed_.append(static_cast<char>(bits_ & 0xff));
            bits_ >>= 8;
            bitCount_ -= 8;
        }
    }

    QByteArray packed_;
    quint32 bits_ = 0;
    int bitCount_ = 0;
};

quint8 paletteIndex(QRgb pixel) {
    for (size_t i = 0; i < kPalette.size(); ++i) {
        if ((kPalette[i] & 0xffffff) == (pixel & 0xffffff))
            return static_cast<quint8>(i);
    }
    return kWhite;
}

// An endlessly looping GIF89a of the frames, all of one size.
QByteArray gifFile(const std::vector<QImage>& frames) {
    const int width = frames.front().width();
    const int height = frames.front().height();
    QByteArray out("GIF89a");
    appendU16(out, width);
    appendU16(out, height);
    // A global table of 16 colours, 8 bits per primary.
    out.append(static_cast<char>(0x80 | (7 << 4) | (GifCodeWriter::kMinCodeSize - 1)));
    out.append('\0');
    out.append('\0');
    for (int i = 0; i < (1 << GifCodeWriter::kMinCodeSize); ++i) {
        const QRgb c = i < static_cast<int>(kPalette.size()) ? kPalette[i] : qRgb(0, 0, 0);
        out.append(static_cast<char>(qRed(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qBlue(c)));
    }
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
    appendU16(out, 0);  // loop for ever
    out.append('\0');
    for (const QImage& frame : frames) {
        out.append("\x21\xf9\x04", 3);
        out.append(static_cast<char>(1 << 2));  // keep the frame until the next
        appendU16(out, kFrameDelay);
        out.append('\0');
        out.append('\0');
        out.append('\x2c');
        appendU16(out, 0);
        appendU16(out, 0);
        appendU16(out, width);
        appendU16(out, height);
        out.append('\0');
        std::vector<quint8> indices;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                indices.push_back(paletteIndex(frame.pixel(x, y)));
        }
        out.append(GifCodeWriter().encode(indices));
    }
    out.append('\x3b');
    return out;
}

bool writeFile(const QDir& folder, const QString& name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "emoticon_set_generator: cannot write %s\n",
                 qPrintable(folder.filePath(name)));
    return false;
}

void addEntry(platform::IniText& ini, int index, const QString& image, const QString& shortcut) {
    const QString section = QStringLiteral("EMOTICON%1").arg(index);
    ini.setValue(section, QStringLiteral("IMAGE"), image);
    ini.setValue(section, QStringLiteral("KEY"), shortcut);
    ini.setValue(section, QStringLiteral("DATE"), kShippedDate);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: emoticon_set_generator <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "emoticon_set_generator: cannot make %s\n", argv[1]);
        return 1;
    }
    const std::vector<Emoticon> stills = stillEmoticons();
    platform::IniText ini;
    ini.setValue(QStringLiteral("EMOTICON"), QStringLiteral("MAX_INDEX"),
                 QString::number(stills.size() + 1));
    int index = 0;
    for (const Emoticon& emoticon : stills) {
        if (!writeFile(folder, emoticon.fileName, bitmapFile(render(emoticon.draw))))
            return 1;
        addEntry(ini, ++index, emoticon.fileName, emoticon.shortcut);
    }
    std::vector<QImage> frames;
    for (int frame = 0; frame < kWaveFrames; ++frame)
        frames.push_back(wavingFace(frame));
    if (!writeFile(folder, QStringLiteral("wave.gif"), gifFile(frames)) ||
        !writeFile(folder, QStringLiteral("wave.bmp"), bitmapFile(frames.front())))
        return 1;
    addEntry(ini, ++index, QStringLiteral("wave.gif"), QString::fromUtf8("(안녕)"));
    return writeFile(folder, QStringLiteral("config.ini"), ini.bytes()) ? 0 : 1;
}
