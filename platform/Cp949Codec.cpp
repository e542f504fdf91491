#include "platform/Cp949Codec.h"

#include <cerrno>
#include <iconv.h>

namespace platform {
namespace {

// One converter pair per thread: iconv descriptors keep state and are not
// safe to share between threads.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input; skipBad(in) tells how many input bytes an
    // unconvertible sequence spans, and `replacement` stands in for it.
    template <typename SkipBad>
    QByteArray convert(const QByteArray& input, const QByteArray& replacement, SkipBad skipBad) {
        QByteArray out;
        if (!valid())
            return out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.resize(input.size() * 2 + 16);
        char* in = const_cast<char*>(input.constData());
        size_t inLeft = static_cast<size_t>(input.size());
        size_t written = 0;
        while (inLeft > 0) {
            char* outPtr = out.data() + written;
            size_t outLeft = static_cast<size_t>(out.size()) - written;
            size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            written = static_cast<size_t>(outPtr - out.data());
            if (rc != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL: replace one bad sequence and go on.
            size_t skip = std::min(inLeft, std::max<size_t>(1, skipBad(in, inLeft)));
            in += skip;
            inLeft -= skip;
            out.resize(std::max<qsizetype>(
                out.size(), static_cast<qsizetype>(written) + replacement.size() + 16));
            std::copy(replacement.begin(), replacement.end(), out.data() + written);
            written += static_cast<size_t>(replacement.size());
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(static_cast<qsizetype>(written));
        return out;
    }

private:
    iconv_t cd_;
};

// Decoding goes straight to QString's own UTF-16, without a UTF-8 step.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr char kHostUtf16[] = "UTF-16LE";
#else
constexpr char kHostUtf16[] = "UTF-16BE";
#endif

Converter& decoder() {
    thread_local Converter c(kHostUtf16, "CP949");
    return c;
}

Converter& encoder() {
    thread_local Converter c("CP949", "UTF-8");
    return c;
}

bool isAscii(const QByteArray& bytes) {
    for (char ch : bytes) {
        if (static_cast<unsigned char>(ch) >= 0x80)
            return false;
    }
    return true;
}

size_t utf8SequenceLength(const char* p, size_t left) {
    unsigned char b = static_cast<unsigned char>(*p);
    size_t len = b < 0x80           ? 1
                 : (b >> 5) == 0x6  ? 2
                 : (b >> 4) == 0xE  ? 3
                 : (b >> 3) == 0x1E ? 4
                                    : 1;
    return std::min(len, left);
}

}  // namespace

bool Cp949Codec::isLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

QByteArray Cp949Codec::encode(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    if (isAscii(utf8))
        return utf8;
    return encoder().convert(utf8, QByteArrayLiteral("?"), utf8SequenceLength);
}

QString Cp949Codec::decode(const QByteArray& bytes) {
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    const char16_t replacement = u'\uFFFD';
    const QByteArray utf16 = decoder().convert(
        bytes, QByteArray(reinterpret_cast<const char*>(&replacement), sizeof replacement),
        [](const char*, size_t) { return size_t{1}; });
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

qsizetype Cp949Codec::byteLength(const QString& text) {
    return encode(text).size();
}

QByteArray Cp949Codec::cutAtBytes(const QByteArray& bytes, qsizetype maxBytes) {
    if (maxBytes <= 0)
        return {};
    if (bytes.size() <= maxBytes)
        return bytes;
    qsizetype i = 0;
    while (i < bytes.size()) {
        qsizetype unit =
            isLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
        if (i + unit > maxBytes)
            break;
        i += unit;
    }
    return bytes.left(i);
}

QString Cp949Codec::leftBytes(const QString& text, qsizetype maxBytes) {
    return decode(cutAtBytes(encode(text), maxBytes));
}

}  // namespace platform
