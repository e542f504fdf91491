// The default skin as the skinned frame and view read it: opened by skin
// name from the program's own "Skins" folder, each window-level key read
// with the typed lookup of its form.
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

#include "skin/CSkinManager.h"

namespace {

const QString kSkinName = QStringLiteral("01");
const QString kFrameFile = QStringLiteral("SkinFrame.xml");

template <typename Value>
void expectReads(const SkinDocumentPtr& document, const std::vector<const char*>& keys) {
    for (const char* key : keys) {
        Value value{};
        EXPECT_TRUE(CSkinManager::GetSinglePropertyValue(
            document, SkinXPath::Property(QString::fromUtf8(key)), value))
            << key;
    }
}

class DefaultSkinDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString errorText;
        ASSERT_TRUE(manager_.Open(kSkinName, kFrameFile, errorText)) << errorText.toStdString();
        document_ = manager_.GetDocument();
    }

    CSkinManager manager_;
    SkinDocumentPtr document_;
};

TEST_F(DefaultSkinDocumentTest, OpensFromTheSkinsOwnFolder) {
    QString errorText;
    CSkinManager manager;
    ASSERT_TRUE(manager.Open(kSkinName, kFrameFile, errorText));
    // Taken from the skin's folder, not the shared one: no first-try text.
    EXPECT_TRUE(errorText.isEmpty()) << errorText.toStdString();
    EXPECT_EQ(
        QDir(manager.GetSkinImageFilePath()).canonicalPath(),
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/Skins/01")).canonicalPath());
}

TEST_F(DefaultSkinDocumentTest, FrameKeysReadInTheirForms) {
    expectReads<QString>(document_, {"mainwnd_icon", "mainwnd_ct_icon_file", "mainwnd_ct_text",
                                     "mainwnd_tb_file", "mainwnd_tl_file", "mainwnd_tr_file",
                                     "mainwnd_ml_file", "mainwnd_mr_file", "mainwnd_bb_file",
                                     "mainwnd_bl_file", "mainwnd_br_file", "mainwnd_default_font"});
    expectReads<SkinColorRef>(document_, {"mainwnd_background_color", "mainwnd_ct_text_color"});
    expectReads<qint32>(
        document_, {"mainwnd_min_width", "mainwnd_min_height", "mainwnd_default_width",
                    "mainwnd_default_height", "mainwnd_resize_hit_limit", "mainwnd_transparent",
                    "mainwnd_ct_text_r_offset", "mainwnd_ct_text_height", "mainwnd_ct_r_offset",
                    "mainwnd_ct_height"});
    expectReads<bool>(document_,
                      {"mainwnd_is_minimized", "mainwnd_is_maximized", "mainwnd_is_resizing",
                       "mainwnd_use_ct_icon", "mainwnd_use_ct_text", "mainwnd_hidden_frame"});
    expectReads<QPoint>(document_, {"mainwnd_ct_text_lt_offset", "mainwnd_ct_lt_offset"});
    expectReads<SkinRect>(document_, {"mainwnd_ct_icon_area"});
}

TEST_F(DefaultSkinDocumentTest, ViewKeysReadInTheirForms) {
    expectReads<SkinColorRef>(document_, {"view_background_color"});
    expectReads<QPoint>(document_, {"view_offset_lt", "view_offset_rb"});
}

TEST_F(DefaultSkinDocumentTest, CaptionIsKoreanAndItsFontIsFound) {
    QString caption;
    ASSERT_TRUE(CSkinManager::GetSinglePropertyValue(
        document_, SkinXPath::Property(QStringLiteral("mainwnd_ct_text")), caption));
    EXPECT_EQ(caption, QStringLiteral("테살리 스킨 창"));

    QString fontName;
    ASSERT_TRUE(CSkinManager::GetSinglePropertyValue(
        document_, SkinXPath::Property(QStringLiteral("mainwnd_default_font")), fontName));
    SkinLogFont font;
    ASSERT_TRUE(CSkinManager::GetSinglePropertyValue(document_,
                                                     SkinXPath::Element("font", fontName), font));
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfFaceName, QStringLiteral("돋음"));
}

}  // namespace
