#include <QSet>

#include <gtest/gtest.h>

#include "core/PlainName.h"

namespace {

TEST(PlainName, KeepsPlainNamesAndEscapesWhatWouldLeaveTheFolder) {
    struct Case {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("hong"), QStringLiteral("hong")},
        {QStringLiteral("hong.gd_01-x@corp"), QStringLiteral("hong.gd_01-x@corp")},
        {QStringLiteral("홍길동"), QStringLiteral("홍길동")},
        {QStringLiteral("..."), QStringLiteral("...")},
        {QStringLiteral(".hidden"), QStringLiteral(".hidden")},
        {QString(), QString()},
        {QStringLiteral("."), QStringLiteral("%2E")},
        {QStringLiteral(".."), QStringLiteral("%2E%2E")},
        {QStringLiteral("a/b"), QStringLiteral("a%2Fb")},
        {QStringLiteral("../other"), QStringLiteral("..%2Fother")},
        {QStringLiteral("/etc"), QStringLiteral("%2Fetc")},
        {QStringLiteral("50%"), QStringLiteral("50%25")},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), QStringLiteral("a%00b")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlainName(c.text), c.expected) << c.text.toStdString();
}

TEST(PlainName, DifferentTextsNeverShareAName) {
    const QStringList texts = {QStringLiteral("a/b"),     QStringLiteral("a%2Fb"),
                               QStringLiteral("a%252Fb"), QStringLiteral(".."),
                               QStringLiteral("%2E%2E"),  QStringLiteral("."),
                               QStringLiteral("%2E")};
    QSet<QString> names;
    for (const QString& text : texts) {
        const QString name = PlainName(text);
        EXPECT_FALSE(name.contains(u'/')) << text.toStdString();
        EXPECT_NE(name, QStringLiteral(".."));
        names.insert(name);
    }
    EXPECT_EQ(names.size(), texts.size());
}

}  // namespace
