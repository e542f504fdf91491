#include "client/contacts/SearchWordRule.h"

#include <QByteArray>

#include "platform/Cp949Codec.h"

namespace search_word {

QString wordToSend(const QString& typed) {
    qsizetype start = 0;
    while (start < typed.size() && typed.at(start) == u' ')
        ++start;
    while (start < typed.size() && typed.at(start) == u'\t')
        ++start;
    QString word = typed.mid(start);
    word.remove(u'\t');
    word.remove(u'\f');
    return word;
}

int codePageCharacterCount(const QString& text) {
    const QByteArray bytes = platform::Cp949Codec::encode(text);
    int characters = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (platform::Cp949Codec::isLeadByte(static_cast<unsigned char>(bytes.at(i))) &&
            i + 1 < bytes.size())
            ++i;
        ++characters;
    }
    return characters;
}

bool isLongEnough(const QString& word) {
    return codePageCharacterCount(word) >= kMinimumCharacters;
}

}  // namespace search_word
