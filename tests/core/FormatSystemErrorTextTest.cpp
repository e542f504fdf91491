#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "core/FormatSystemErrorText.h"

namespace {

TEST(FormatSystemErrorText, GivesTheSystemsTextForAKnownCode) {
    for (int code : {ENOENT, EACCES, EEXIST, ECONNREFUSED}) {
        const QString text = FormatSystemErrorText(code);
        EXPECT_EQ(text, QString::fromLocal8Bit(std::strerror(code))) << code;
        EXPECT_FALSE(text.isEmpty());
        EXPECT_NE(text, QStringLiteral("FormatMessage Netive Error"));
    }
}

TEST(FormatSystemErrorText, CodesWithoutTextGiveTheFixedText) {
    for (int code : {-1, 4000, 1223, 0x7FFFFFFF}) {
        EXPECT_EQ(FormatSystemErrorText(code), QStringLiteral("FormatMessage Netive Error"))
            << code;
    }
}

}  // namespace
