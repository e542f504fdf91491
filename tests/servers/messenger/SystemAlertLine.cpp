#include "tests/servers/messenger/SystemAlertLine.h"

#include <optional>

namespace messengerserver {

namespace {

const QChar kPieceSeparator(0x0F);
constexpr int kPiecesWithoutSize = 16;
constexpr int kPiecesWithSize = 18;

struct AlertOptions {
    std::optional<int> show;
    QString category;
    std::optional<int> picture;
    std::optional<int> width;
    std::optional<int> height;
    QString link;
    QString sender;
    std::optional<qint64> sent;
    QString system = QStringLiteral("ZIVARIV");
};

bool fail(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return false;
}

std::optional<qint64> number(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && value >= 0 ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<int> smallNumber(const QString& text) {
    const std::optional<qint64> value = number(text);
    return value && *value <= 1'000'000 ? std::optional<int>(static_cast<int>(*value))
                                        : std::nullopt;
}

// Takes one "key=value" word into options; false for a bad value.
bool takeOption(const QString& key, const QString& value, AlertOptions& options) {
    if (key == u"show")
        return (options.show = smallNumber(value)).has_value();
    if (key == u"category") {
        const qsizetype cut = value.indexOf(QStringLiteral("::"));
        options.category = cut < 0 ? value : value.left(cut);
        if (cut >= 0 && !(options.picture = smallNumber(value.mid(cut + 2))))
            return false;
        return !options.category.isEmpty();
    }
    if (key == u"size") {
        const QStringList sides = value.split(u'x');
        if (sides.size() != 2)
            return false;
        options.width = smallNumber(sides[0]);
        options.height = smallNumber(sides[1]);
        return options.width && options.height;
    }
    if (key == u"link")
        return !(options.link = value).isEmpty();
    if (key == u"sender")
        return !(options.sender = value).isEmpty();
    if (key == u"sent")
        return (options.sent = number(value)).has_value();
    if (key == u"system") {
        options.system = value;
        return value == u"ZIVARIV" || value == u"JXT";
    }
    return false;
}

bool isOptionWord(const QString& word) {
    static const QString kKeys[] = {"show", "category", "size", "link", "sender", "sent", "system"};
    const qsizetype equals = word.indexOf(u'=');
    for (const QString& key : kKeys) {
        if (equals == key.size() && word.startsWith(key))
            return true;
    }
    return false;
}

bool travels(const QString& text) {
    return !text.contains(u'\t') && !text.contains(u'\f') && !text.contains(kPieceSeparator) &&
           !text.contains(u'\n') && !text.contains(u'\r');
}

}  // namespace

bool parseSystemAlertLine(const QString& arguments, int alertNumber, qint64 now,
                          SystemAlertRequest& request, QString* error) {
    QStringList words = arguments.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return fail(error, QStringLiteral("no user"));
    const QString userId = words.takeFirst();
    AlertOptions options;
    while (!words.isEmpty() && isOptionWord(words.first())) {
        const QString word = words.takeFirst();
        const qsizetype equals = word.indexOf(u'=');
        if (!takeOption(word.left(equals), word.mid(equals + 1), options))
            return fail(error, QStringLiteral("bad option ") + word);
    }
    const QString content = words.join(u' ');
    if (content.isEmpty())
        return fail(error, QStringLiteral("no content"));
    options.sender = options.sender.isEmpty() ? options.system : options.sender;
    for (const QString* text :
         std::initializer_list<const QString*>{&content, &options.link, &options.sender,
                                               &options.category}) {
        if (!travels(*text))
            return fail(error, QStringLiteral("a text that cannot travel: ") + *text);
    }

    QStringList pieces(options.width ? kPiecesWithSize : kPiecesWithoutSize);
    pieces[2] = QString::number(alertNumber);
    pieces[3] = options.link;
    pieces[5] = options.system;
    pieces[6] = options.sender;
    pieces[11] = QString::number(options.sent.value_or(now));
    pieces[14] = content;
    pieces[15] = content;
    if (options.width) {
        pieces[16] = QString::number(*options.width);
        pieces[17] = QString::number(*options.height);
    }
    QStringList fields{QStringLiteral("SYSTEMALERT"), pieces.join(kPieceSeparator), options.system};
    if (options.show || !options.category.isEmpty())
        fields.append(QString::number(options.show.value_or(0)));
    if (!options.category.isEmpty())
        fields.append(options.category + QStringLiteral("::") +
                      QString::number(options.picture.value_or(-1)));
    request.userId = userId;
    request.fields = fields;
    return true;
}

}  // namespace messengerserver
