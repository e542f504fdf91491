#include <QLineEdit>

#include <gtest/gtest.h>

#include "controls/CIMM.h"

namespace {

TEST(CIMMTest, SwitchesThePreferenceOnlyWhenItDiffersAndKeepsOtherHints) {
    struct Case {
        Qt::InputMethodHints before;
        bool toNative;
        Qt::InputMethodHints after;
    };
    const Case cases[] = {
        {Qt::ImhPreferLatin, true, Qt::ImhNone},
        {Qt::ImhPreferLatin | Qt::ImhNoPredictiveText, true, Qt::ImhNoPredictiveText},
        {Qt::ImhNoPredictiveText, true, Qt::ImhNoPredictiveText},
        {Qt::ImhNone, false, Qt::ImhPreferLatin},
        {Qt::ImhNoAutoUppercase, false, Qt::ImhNoAutoUppercase | Qt::ImhPreferLatin},
        {Qt::ImhPreferLatin | Qt::ImhNoAutoUppercase, false,
         Qt::ImhPreferLatin | Qt::ImhNoAutoUppercase},
    };
    for (const Case& c : cases) {
        QLineEdit window;
        window.setInputMethodHints(c.before);
        if (c.toNative)
            CIMM::SetNativeMode(&window);
        else
            CIMM::SetAlphanumericMode(&window);
        EXPECT_EQ(window.inputMethodHints(), c.after) << int(c.before) << " " << c.toNative;
    }
}

TEST(CIMMTest, ANullWindowIsLeftAlone) {
    CIMM::SetNativeMode(nullptr);
    CIMM::SetAlphanumericMode(nullptr);
}

}  // namespace
