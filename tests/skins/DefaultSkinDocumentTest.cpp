// The default skin as the skinned frame and view read it: opened by skin
// name from the program's own "Skins" folder, each window-level key read
// with the typed lookup of its form.
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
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

// Reads one element of a kind into its record; hands back the picture paths
// the record holds and whether the font it names, if any, was found.
struct ElementRead {
    explicit ElementRead(bool readOk) : ok(readOk) {}
    bool ok;
    QStringList pictures;
    bool fontFound = true;
};
using KindReader = std::function<ElementRead(const CSkinManager&, const QString&, QString&)>;

template <typename Record>
void addPictures(ElementRead& read, const Record& record,
                 std::initializer_list<QString Record::*> fields) {
    for (QString Record::*field : fields)
        read.pictures.append(record.*field);
}

const std::vector<std::pair<const char*, KindReader>>& kindReaders() {
    using Bitmap = _tagSkinBitmapButtonData;
    static const std::vector<std::pair<const char*, KindReader>> readers = {
        {"custom",
         [](const CSkinManager& m, const QString& name, QString& error) {
             _tagSkinControlBaseData record;
             return ElementRead{m.ReadSkinCustomInfo(name, record, error)};
         }},
        {"object_picture_obj",
         [](const CSkinManager& m, const QString& name, QString& error) {
             _tagSkinPictureObjData record;
             ElementRead read{m.ReadSkinPictureObjInfo(name, record, error)};
             read.pictures.append(record.strPictureFile);
             return read;
         }},
        {"object_text_obj",
         [](const CSkinManager& m, const QString& name, QString& error) {
             _tagSkinTextObjData record;
             ElementRead read{m.ReadSkinTextObjInfo(name, record, error)};
             read.fontFound = record.bHasFont;
             return read;
         }},
        {"b_button",
         [](const CSkinManager& m, const QString& name, QString& error) {
             _tagSkinBitmapButtonData record;
             ElementRead read{m.ReadSkinBitmapButtonInfo(name, record, error)};
             addPictures<Bitmap>(read, record,
                                 {&Bitmap::strNrFile, &Bitmap::strDnFile, &Bitmap::strOvFile,
                                  &Bitmap::strSlFile, &Bitmap::strDsFile});
             return read;
         }},
        {"t_button",
         [](const CSkinManager& m, const QString& name, QString& error) {
             using Tab = _tagSkinTabButtonData;
             Tab record;
             ElementRead read{m.ReadSkinTabButtonInfo(name, record, error)};
             addPictures<Tab>(
                 read, record,
                 {&Tab::strNrFile, &Tab::strDnFile, &Tab::strOvFile, &Tab::strSlFile,
                  &Tab::strDsFile, &Tab::strPrevSelectedNrFile, &Tab::strPrevSelectedOvFile,
                  &Tab::strNextSelectedNrFile, &Tab::strNextSelectedOvFile});
             return read;
         }},
        {"b_select_button",
         [](const CSkinManager& m, const QString& name, QString& error) {
             using Select = _tagSkinSelectBitmapButtonData;
             Select record;
             ElementRead read{m.ReadSkinSelectBitmapButtonInfo(name, record, error)};
             addPictures<Select>(
                 read, record,
                 {&Select::strNrFile, &Select::strDnFile, &Select::strOvFile, &Select::strSlFile,
                  &Select::strDsFile, &Select::strSelectedNrFile, &Select::strSelectedDnFile,
                  &Select::strSelectedOvFile, &Select::strSelectedSlFile,
                  &Select::strSelectedDsFile});
             return read;
         }},
        {"b_hyperlink_button",
         [](const CSkinManager& m, const QString& name, QString& error) {
             using Link = _tagSkinHyperlinkBitmapButtonData;
             Link record;
             ElementRead read{m.ReadSkinHyperlinkBitmapButtonInfo(name, record, error)};
             addPictures<Link>(read, record,
                               {&Link::strNrFile, &Link::strDnFile, &Link::strOvFile,
                                &Link::strSlFile, &Link::strDsFile});
             return read;
         }},
        {"d_button",
         [](const CSkinManager& m, const QString& name, QString& error) {
             _tagSkinDefaultButtonData record;
             ElementRead read{m.ReadSkinDefaultButtonInfo(name, record, error)};
             read.pictures.append(record.strIcon);
             read.fontFound = record.bHasFont;
             return read;
         }},
        {"checkbox",
         [](const CSkinManager& m, const QString& name, QString& error) {
             _tagSkinCheckBoxButtonData record;
             ElementRead read{m.ReadSkinCheckBoxButtonInfo(name, record, error)};
             read.fontFound = record.bHasFont;
             return read;
         }},
        {"radio",
         [](const CSkinManager& m, const QString& name, QString& error) {
             _tagSkinRadioButtonData record;
             ElementRead read{m.ReadSkinRadioButtonInfo(name, record, error)};
             read.fontFound = record.bHasFont;
             return read;
         }},
        {"static",
         [](const CSkinManager& m, const QString& name, QString& error) {
             _tagSkinStaticData record;
             ElementRead read{m.ReadSkinStaticInfo(name, record, error)};
             read.fontFound = record.bHasFont;
             return read;
         }},
        {"link",
         [](const CSkinManager& m, const QString& name, QString& error) {
             _tagSkinHyperLinkData record;
             return ElementRead{m.ReadSkinHyperLinkInfo(name, record, error)};
         }},
        {"flat_splitter_wnd",
         [](const CSkinManager& m, const QString& name, QString& error) {
             using Flat = _tagSkinFlatSplitterWndData;
             Flat record;
             ElementRead read{m.ReadSkinFlatSplitterWndInfo(name, record, error)};
             addPictures<Flat>(
                 read, record,
                 {&Flat::strBarHorizontalPictureFile, &Flat::strBarVerticalPictureFile});
             return read;
         }},
        {"simple_splitter_wnd",
         [](const CSkinManager& m, const QString& name, QString& error) {
             using Simple = _tagSkinSimpleSplitterWndData;
             Simple record;
             ElementRead read{m.ReadSkinSimpleSplitterWndInfo(name, record, error)};
             addPictures<Simple>(
                 read, record,
                 {&Simple::strBarHorizontalPictureFile, &Simple::strBarVerticalPictureFile});
             return read;
         }},
    };
    return readers;
}

TEST_F(DefaultSkinDocumentTest, EveryElementReadsWithItsReader) {
    for (const auto& [tag, reader] : kindReaders()) {
        const pugi::xpath_node_set elements =
            document_->select_nodes(("//" + std::string(tag)).c_str());
        EXPECT_FALSE(elements.empty()) << "no " << tag;
        for (const pugi::xpath_node& element : elements) {
            const QString name = QString::fromUtf8(element.node().attribute("name").value());
            SCOPED_TRACE(std::string(tag) + " " + name.toStdString());
            QString errorText;
            const ElementRead read = reader(manager_, name, errorText);
            EXPECT_TRUE(read.ok) << errorText.toStdString();
            if (!read.ok)
                continue;
            EXPECT_TRUE(errorText.isEmpty()) << errorText.toStdString();
            EXPECT_TRUE(read.fontFound);
            // The records hold full paths in the skin's folder.
            for (const QString& picture : read.pictures) {
                EXPECT_TRUE(picture.startsWith(manager_.GetSkinImageFilePath()))
                    << picture.toStdString();
                EXPECT_FALSE(QImage(picture).isNull()) << picture.toStdString();
            }
        }
    }
}

TEST_F(DefaultSkinDocumentTest, LinkWithAWordForItsBackgroundIsTransparent) {
    _tagSkinHyperLinkData record;
    QString errorText;
    ASSERT_TRUE(
        manager_.ReadSkinHyperLinkInfo(QStringLiteral("view_home_link"), record, errorText));
    EXPECT_TRUE(record.bTransparent);
    EXPECT_TRUE(record.bIsLink);
    EXPECT_EQ(record.strToolTip, QStringLiteral("https://www.example.com/"));
}

}  // namespace
