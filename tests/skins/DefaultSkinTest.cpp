// Checks the shipped skin "01" as the program finds it beside itself: every
// file well formed, every picture it names present and readable, and every
// element written in the form its reader expects, so that a slip in a skin
// file shows here by name instead of as a window that will not open.
#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

constexpr int kDotsPerMeterAt96Dpi = 3780;

QString skinsFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Skins");
}

QString defaultSkinFolder() {
    return skinsFolder() + QStringLiteral("/01");
}

QStringList skinFiles() {
    return QDir(defaultSkinFolder()).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
}

QStringList pictureFiles() {
    return QDir(defaultSkinFolder())
        .entryList({QStringLiteral("*.png"), QStringLiteral("*.bmp"), QStringLiteral("*.ico")},
                   QDir::Files, QDir::Name);
}

// The load the skin library makes: comments and processing instructions
// stay, since either one ends a walk over an element's properties.
pugi::xml_parse_result loadSkin(pugi::xml_document& document, const QString& fileName) {
    const QByteArray path = QFile::encodeName(defaultSkinFolder() + u'/' + fileName);
    return document.load_file(path.constData(),
                              pugi::parse_default | pugi::parse_comments | pugi::parse_pi);
}

// The forms a value is written in.
enum class Form {
    kText,          // "value", any text
    kBool,          // "value", "true" or "false"
    kLong,          // "value", a decimal integer
    kColour,        // "value", three numbers 0..255 with commas
    kColourOrWord,  // "value", a colour, or a word that means none
    kImage,         // "value", a picture file of the skin folder
    kIcon,          // "value", an icon file, and "align"
    kFont,          // "value", the name of a font element
    kTextAlign,     // "value", any text, and "align"
    kSize,          // "width" and "height"
    kPoint,         // "x" and "y"
    kRect,          // "left", "top", "right" and "bottom"
    kUnderline,     // "value", "none", "always" or "hover"
};

using PropertyForms = std::map<std::string, Form>;

const PropertyForms kControlPlacement = {
    {"visible", Form::kBool},   {"offset_x", Form::kLong},  {"offset_y", Form::kLong},
    {"offset_x2", Form::kLong}, {"offset_y2", Form::kLong}, {"size", Form::kSize},
};

PropertyForms withPlacement(PropertyForms forms, bool drawnObject = false) {
    forms.insert(kControlPlacement.begin(), kControlPlacement.end());
    if (drawnObject)
        forms.emplace("coordinates_adjust_mode", Form::kLong);
    return forms;
}

const PropertyForms kBitmapButton = {
    {"text", Form::kText},     {"tooltip", Form::kText},  {"nr_file", Form::kImage},
    {"dn_file", Form::kImage}, {"ov_file", Form::kImage}, {"sl_file", Form::kImage},
    {"ds_file", Form::kImage},
};

PropertyForms withBitmapButton(PropertyForms forms) {
    forms.insert(kBitmapButton.begin(), kBitmapButton.end());
    return withPlacement(forms);
}

PropertyForms selectButtonForms() {
    PropertyForms forms;
    for (const char* state : {"unselected_", "selected_"}) {
        forms.emplace(std::string(state) + "text", Form::kText);
        forms.emplace(std::string(state) + "tooltip", Form::kText);
        for (const char* face : {"nr", "dn", "ov", "sl", "ds"})
            forms.emplace(std::string(state) + face + "_file", Form::kImage);
    }
    return withPlacement(forms);
}

// Every element kind a skinned window reads, with the properties its reader
// knows. A property a reader does not know is skipped without a word, so a
// misspelt one is caught only here.
const std::map<std::string, PropertyForms>& elementKinds() {
    static const std::map<std::string, PropertyForms> kinds = {
        {"custom", withPlacement({})},
        {"object_picture_obj", withPlacement({{"picture_file", Form::kImage}}, true)},
        {"object_text_obj", withPlacement({{"text", Form::kTextAlign},
                                           {"text_color", Form::kColour},
                                           {"background_color", Form::kColour},
                                           {"transparent_background", Form::kBool},
                                           {"font", Form::kFont}},
                                          true)},
        {"b_button", withBitmapButton({})},
        {"t_button", withBitmapButton({{"tab_index", Form::kLong},
                                       {"tab_button_order", Form::kLong},
                                       {"prev_selected_nr_file", Form::kImage},
                                       {"prev_selected_ov_file", Form::kImage},
                                       {"next_selected_nr_file", Form::kImage},
                                       {"next_selected_ov_file", Form::kImage}})},
        {"b_select_button", selectButtonForms()},
        {"b_hyperlink_button", withBitmapButton({{"text_out_lt", Form::kPoint},
                                                 {"use_hover_color", Form::kBool},
                                                 {"text_normal_color", Form::kColour},
                                                 {"text_hover_color", Form::kColour},
                                                 {"font", Form::kFont},
                                                 {"hyperlink_underline_type", Form::kUnderline}})},
        {"d_button", withPlacement({{"text", Form::kText},
                                    {"tooltip", Form::kText},
                                    {"font", Form::kFont},
                                    {"use_thema", Form::kBool},
                                    {"toolbar_style", Form::kBool},
                                    {"use_toggle", Form::kBool},
                                    {"icon", Form::kIcon}})},
        {"checkbox", withPlacement({{"font", Form::kFont},
                                    {"text_color", Form::kColour},
                                    {"background_color", Form::kColour},
                                    {"tooltip", Form::kText}})},
        {"radio", withPlacement({{"font", Form::kFont},
                                 {"text_color", Form::kColour},
                                 {"background_color", Form::kColour},
                                 {"tooltip", Form::kText},
                                 {"transparent", Form::kBool}})},
        {"static", withPlacement({{"font", Form::kFont},
                                  {"align", Form::kText},
                                  {"transparent", Form::kBool},
                                  {"text_color", Form::kColour},
                                  {"background_color", Form::kColour}})},
        {"link", withPlacement({{"tooltip", Form::kText},
                                {"link_color", Form::kColour},
                                {"hover_color", Form::kColour},
                                {"dwon_color", Form::kColour},
                                {"background_color", Form::kColourOrWord},
                                {"under_line", Form::kBool},
                                {"is_link", Form::kBool}})},
        {"flat_splitter_wnd", withPlacement({{"is_use_btn_color", Form::kBool},
                                             {"btn_shadow_color", Form::kColour},
                                             {"btn_highlight_color", Form::kColour},
                                             {"btn_background_color", Form::kColour},
                                             {"is_use_bar_image", Form::kBool},
                                             {"bar_thickness", Form::kLong},
                                             {"bar_horizontal_picture_file", Form::kImage},
                                             {"bar_vertical_picture_file", Form::kImage},
                                             {"is_draw_splitter_border", Form::kBool}})},
        {"simple_splitter_wnd", withPlacement({{"bar_thickness", Form::kLong},
                                               {"bar_horizontal_picture_file", Form::kImage},
                                               {"bar_vertical_picture_file", Form::kImage}})},
    };
    return kinds;
}

const PropertyForms kFontProperties = {
    {"height", Form::kLong},      {"width", Form::kLong},     {"escapement", Form::kLong},
    {"orientation", Form::kLong}, {"weight", Form::kLong},    {"italic", Form::kLong},
    {"underline", Form::kLong},   {"strikeout", Form::kLong}, {"facename", Form::kText},
};

// The window-level keys of a skinned frame and of its view.
const std::vector<std::pair<std::string, Form>> kFrameKeys = {
    {"mainwnd_icon", Form::kImage},           {"mainwnd_background_color", Form::kColour},
    {"mainwnd_min_width", Form::kLong},       {"mainwnd_min_height", Form::kLong},
    {"mainwnd_default_width", Form::kLong},   {"mainwnd_default_height", Form::kLong},
    {"mainwnd_is_minimized", Form::kBool},    {"mainwnd_is_maximized", Form::kBool},
    {"mainwnd_is_resizing", Form::kBool},     {"mainwnd_resize_hit_limit", Form::kLong},
    {"mainwnd_transparent", Form::kLong},     {"mainwnd_ct_icon_area", Form::kRect},
    {"mainwnd_use_ct_icon", Form::kBool},     {"mainwnd_ct_icon_file", Form::kImage},
    {"mainwnd_ct_text_color", Form::kColour}, {"mainwnd_use_ct_text", Form::kBool},
    {"mainwnd_ct_text", Form::kText},         {"mainwnd_ct_text_lt_offset", Form::kPoint},
    {"mainwnd_ct_text_height", Form::kLong},  {"mainwnd_ct_lt_offset", Form::kPoint},
    {"mainwnd_ct_r_offset", Form::kLong},     {"mainwnd_ct_height", Form::kLong},
    {"mainwnd_hidden_frame", Form::kBool},    {"mainwnd_tb_file", Form::kImage},
    {"mainwnd_tl_file", Form::kImage},        {"mainwnd_tr_file", Form::kImage},
    {"mainwnd_ml_file", Form::kImage},        {"mainwnd_mr_file", Form::kImage},
    {"mainwnd_bb_file", Form::kImage},        {"mainwnd_bl_file", Form::kImage},
    {"mainwnd_br_file", Form::kImage},        {"mainwnd_default_font", Form::kFont},
};

const std::vector<std::pair<std::string, Form>> kViewKeys = {
    {"view_background_color", Form::kColour},
    {"view_offset_lt", Form::kPoint},
    {"view_offset_rb", Form::kPoint},
};

const char* const kCaptionButtons[] = {"sysbtn_min", "sysbtn_max", "sysbtn_restore",
                                       "sysbtn_close"};

bool isInteger(const char* text) {
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]+$"));
    return integer.match(QString::fromUtf8(text)).hasMatch();
}

bool isColour(const char* text) {
    const QStringList parts = QString::fromUtf8(text).split(u',');
    if (parts.size() != 3)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (!ok || value < 0 || value > 255)
            return false;
    }
    return true;
}

bool hasFont(const pugi::xml_document& document, const char* name) {
    pugi::xpath_variable_set variables;
    variables.set("name", name);
    return !document.select_node("//font[@name = $name]", &variables).node().empty();
}

// What is wrong with one property written in the given form, or empty.
std::string formFault(const pugi::xml_document& document, const pugi::xml_node& property,
                      Form form) {
    const auto has = [&](const char* attribute) { return !property.attribute(attribute).empty(); };
    const char* value = property.attribute("value").value();
    switch (form) {
        case Form::kSize:
            return has("width") && has("height") &&
                           isInteger(property.attribute("width").value()) &&
                           isInteger(property.attribute("height").value())
                       ? ""
                       : "needs integer width and height";
        case Form::kPoint:
            return has("x") && has("y") && isInteger(property.attribute("x").value()) &&
                           isInteger(property.attribute("y").value())
                       ? ""
                       : "needs integer x and y";
        case Form::kRect:
            for (const char* edge : {"left", "top", "right", "bottom"}) {
                if (!has(edge) || !isInteger(property.attribute(edge).value()))
                    return std::string("needs an integer ") + edge;
            }
            return "";
        default:
            break;
    }
    if (!has("value"))
        return "has no value";
    switch (form) {
        case Form::kBool:
            return std::string(value) == "true" || std::string(value) == "false"
                       ? ""
                       : "is not exactly true or false";
        case Form::kLong:
            return isInteger(value) ? "" : "is not a decimal integer";
        case Form::kColour:
            return isColour(value) ? "" : "is not a colour r,g,b";
        case Form::kFont:
            return hasFont(document, value) ? "" : "names a font element the file lacks";
        case Form::kIcon:
            if (!has("align"))
                return "has no align";
            return QString::fromUtf8(value).trimmed().endsWith(u"ico", Qt::CaseInsensitive)
                       ? ""
                       : "names no .ico file, so no icon would be shown";
        case Form::kTextAlign:
            return has("align") ? "" : "has no align";
        case Form::kUnderline: {
            const std::string word = value;
            return word == "none" || word == "always" || word == "hover"
                       ? ""
                       : "is not none, always or hover";
        }
        default:
            return "";
    }
}

struct NamedPicture {
    std::string skinFile;
    std::string property;
    QString fileName;
};

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() > suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The main frame names its tray icons and state pictures without "_file",
// the login page its pictures with "_image".
bool namesPicture(const std::string& property) {
    return property == "icon" || property == "mainwnd_icon" || endsWith(property, "_file") ||
           (startsWith(property, "mvlp_") && endsWith(property, "_image")) ||
           startsWith(property, "mainwnd_usi_") ||
           (startsWith(property, "mainwnd_user_state_") && endsWith(property, "_icon"));
}

std::vector<NamedPicture> namedPictures() {
    std::vector<NamedPicture> pictures;
    for (const QString& fileName : skinFiles()) {
        pugi::xml_document document;
        if (!loadSkin(document, fileName))
            continue;
        for (const pugi::xpath_node& found : document.select_nodes("//property | //property_ex")) {
            const pugi::xml_node property = found.node();
            const std::string name = property.attribute("name").value();
            const QString value = QString::fromUtf8(property.attribute("value").value()).trimmed();
            if (namesPicture(name) && !value.isEmpty())
                pictures.push_back({fileName.toStdString(), name, value});
        }
        // The organisation tree's loading frames are children of one
        // property, each element named after its frame.
        for (const pugi::xpath_node& found :
             document.select_nodes("//property[@name = 'loading_animation_images']/*")) {
            const pugi::xml_node frame = found.node();
            const QString value = QString::fromUtf8(frame.attribute("value").value()).trimmed();
            if (!value.isEmpty())
                pictures.push_back({fileName.toStdString(), frame.name(), value});
        }
    }
    return pictures;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DefaultSkinTest : public ::testing::Test {};

TEST_F(DefaultSkinTest, SitsInTheSkinsFolderBesideTheProgram) {
    // Letter case counts: the lookup asks for "Skins" exactly.
    EXPECT_TRUE(QDir(QCoreApplication::applicationDirPath())
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                    .contains(QStringLiteral("Skins")));
    EXPECT_TRUE(skinFiles().contains(QStringLiteral("SkinFrame.xml")))
        << skinFiles().join(u' ').toStdString();
}

TEST_F(DefaultSkinTest, EveryFileIsWellFormedUtf8Xml) {
    ASSERT_FALSE(skinFiles().isEmpty());
    for (const QString& fileName : skinFiles()) {
        SCOPED_TRACE(fileName.toStdString());
        const QByteArray bytes = fileBytes(defaultSkinFolder() + u'/' + fileName);
        QXmlStreamReader reader(bytes);
        QString encoding;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartDocument)
                encoding = reader.documentEncoding().toString();
        }
        EXPECT_FALSE(reader.hasError())
            << reader.errorString().toStdString() << " at line " << reader.lineNumber();
        // The skin reader takes UTF-8 as it is; any other encoding would
        // first have to go through the code-page converter.
        EXPECT_EQ(encoding.toUpper(), QStringLiteral("UTF-8"));
        pugi::xml_document document;
        const pugi::xml_parse_result result = loadSkin(document, fileName);
        EXPECT_TRUE(result) << result.description();
    }
}

TEST_F(DefaultSkinTest, EveryNamedPictureExistsAndLoads) {
    const std::vector<NamedPicture> pictures = namedPictures();
    ASSERT_FALSE(pictures.empty());
    for (const NamedPicture& picture : pictures) {
        SCOPED_TRACE(picture.skinFile + ": " + picture.property + " = " +
                     picture.fileName.toStdString());
        const QString path = defaultSkinFolder() + u'/' + picture.fileName;
        ASSERT_TRUE(QFileInfo(path).isFile());
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        // Frame borders are measured by their extent at the screen's 96
        // pixels per inch; other resolutions would change their size.
        if (!picture.fileName.endsWith(QStringLiteral(".ico"))) {
            EXPECT_EQ(image.dotsPerMeterX(), kDotsPerMeterAt96Dpi);
            EXPECT_EQ(image.dotsPerMeterY(), kDotsPerMeterAt96Dpi);
        }
    }
}

TEST_F(DefaultSkinTest, EveryPictureInTheFolderIsNamedBySomeSkinFile) {
    // The toast popups name their backgrounds themselves.
    std::set<QString> named{QStringLiteral("MessageDialog.bmp"),
                            QStringLiteral("MessageDialog2.bmp")};
    for (const NamedPicture& picture : namedPictures())
        named.insert(picture.fileName);
    for (const QString& fileName : pictureFiles())
        EXPECT_TRUE(named.count(fileName)) << fileName.toStdString() << " is named by no skin file";
}

TEST_F(DefaultSkinTest, FrameAndViewKeysAreAllThereInTheirForms) {
    pugi::xml_document document;
    ASSERT_TRUE(loadSkin(document, QStringLiteral("SkinFrame.xml")));
    std::vector<std::pair<std::string, Form>> keys = kFrameKeys;
    keys.insert(keys.end(), kViewKeys.begin(), kViewKeys.end());
    keys.emplace_back("mainwnd_ct_text_r_offset", Form::kLong);
    for (const auto& [key, form] : keys) {
        SCOPED_TRACE(key);
        pugi::xpath_variable_set variables;
        variables.set("name", key.c_str());
        const pugi::xml_node property =
            document.select_node("//property[@name = $name]", &variables).node();
        ASSERT_FALSE(property.empty()) << "missing";
        EXPECT_EQ(formFault(document, property, form), "");
    }
}

TEST_F(DefaultSkinTest, FrameHasItsRegionAndCaptionButtons) {
    pugi::xml_document document;
    ASSERT_TRUE(loadSkin(document, QStringLiteral("SkinFrame.xml")));
    const pugi::xml_node region = document.select_node("//region[@name='mainwnd_region']").node();
    ASSERT_FALSE(region.empty());
    const PropertyForms pieceForms = {
        {"offset_x", Form::kLong},  {"offset_y", Form::kLong}, {"offset_x2", Form::kLong},
        {"offset_y2", Form::kLong}, {"size", Form::kSize},
    };
    std::set<std::string> kinds;
    for (const pugi::xml_node& piece : region.children()) {
        ASSERT_EQ(piece.type(), pugi::node_element) << "a region holds only its pieces";
        const std::string kind = piece.name();
        ASSERT_TRUE(kind == "rect" || kind == "round_rect" || kind == "elliptic") << kind;
        kinds.insert(kind);
        PropertyForms forms = pieceForms;
        if (kind == "round_rect") {
            forms.emplace("width_ellipse", Form::kLong);
            forms.emplace("height_ellipse", Form::kLong);
        }
        std::set<std::string> seen;
        for (const pugi::xml_node& property : piece.children("property")) {
            const std::string name = property.attribute("name").value();
            ASSERT_TRUE(forms.count(name)) << kind << " does not read " << name;
            EXPECT_EQ(formFault(document, property, forms.at(name)), "") << kind << " " << name;
            seen.insert(name);
        }
        EXPECT_EQ(seen.size(), forms.size()) << kind << " lacks a property";
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"rect", "round_rect", "elliptic"}));
    for (const char* button : kCaptionButtons) {
        pugi::xpath_variable_set variables;
        variables.set("name", button);
        EXPECT_FALSE(document.select_node("//b_button[@name = $name]", &variables).node().empty())
            << button;
    }
}

TEST_F(DefaultSkinTest, FrameDefaultSizeIsNoSmallerThanItsMinimum) {
    pugi::xml_document document;
    ASSERT_TRUE(loadSkin(document, QStringLiteral("SkinFrame.xml")));
    const auto number = [&](const char* key) {
        pugi::xpath_variable_set variables;
        variables.set("name", key);
        return document.select_node("//property[@name = $name]", &variables)
            .node()
            .attribute("value")
            .as_int();
    };
    EXPECT_GE(number("mainwnd_default_width"), number("mainwnd_min_width"));
    EXPECT_GE(number("mainwnd_default_height"), number("mainwnd_min_height"));
    EXPECT_GT(number("mainwnd_min_width"), 0);
    EXPECT_GT(number("mainwnd_min_height"), 0);
}

TEST_F(DefaultSkinTest, EveryElementIsWrittenAsItsReaderReadsIt) {
    std::set<std::string> kindsSeen;
    for (const QString& fileName : skinFiles()) {
        pugi::xml_document document;
        ASSERT_TRUE(loadSkin(document, fileName));
        std::map<std::string, std::set<std::string>> namesByKind;
        for (const pugi::xpath_node& found : document.select_nodes("//*")) {
            const pugi::xml_node element = found.node();
            const auto kind = elementKinds().find(element.name());
            const bool isFont = std::string(element.name()) == "font";
            if (kind == elementKinds().end() && !isFont)
                continue;
            const std::string name = element.attribute("name").value();
            SCOPED_TRACE(fileName.toStdString() + ": " + element.name() + " \"" + name + "\"");
            ASSERT_FALSE(name.empty());
            // Of two elements of one kind and name only the first is read.
            EXPECT_TRUE(namesByKind[element.name()].insert(name).second) << "named twice";
            const PropertyForms& forms = isFont ? kFontProperties : kind->second;
            std::set<std::string> seen;
            for (const pugi::xml_node& child : element.children()) {
                // A comment or any other node ends the reader's walk early.
                if (child.type() != pugi::node_element) {
                    ADD_FAILURE() << "a non-element child ends the walk";
                    break;
                }
                const std::string property = child.attribute("name").value();
                if (std::string(child.name()) != "property" || !forms.count(property)) {
                    ADD_FAILURE() << "unknown " << child.name() << " \"" << property << "\"";
                    continue;
                }
                EXPECT_TRUE(seen.insert(property).second) << property << " given twice";
                EXPECT_EQ(formFault(document, child, forms.at(property)), "") << property;
            }
            if (!isFont) {
                kindsSeen.insert(element.name());
                for (const auto& placement : kControlPlacement)
                    EXPECT_TRUE(seen.count(placement.first)) << "lacks " << placement.first;
            }
        }
    }
    // The tests of the skinned windows open every kind from this skin.
    std::set<std::string> allKinds;
    for (const auto& kind : elementKinds())
        allKinds.insert(kind.first);
    EXPECT_EQ(kindsSeen, allKinds);
}

TEST_F(DefaultSkinTest, PicturesAreRemadeByteForByteByTheGenerator) {
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    for (const QTemporaryDir* folder : {&first, &second}) {
        QProcess generator;
        generator.start(QStringLiteral(TESSALY_SKIN_PICTURE_GENERATOR), {folder->path()});
        ASSERT_TRUE(generator.waitForFinished(60000));
        ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    }
    const QStringList made = QDir(first.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(made, QDir(second.path()).entryList(QDir::Files, QDir::Name));
    // The copy beside the program is the generator's current work.
    EXPECT_EQ(made, pictureFiles());
    for (const QString& fileName : made) {
        SCOPED_TRACE(fileName.toStdString());
        const QByteArray bytes = fileBytes(first.path() + u'/' + fileName);
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_EQ(bytes, fileBytes(second.path() + u'/' + fileName));
        EXPECT_EQ(bytes, fileBytes(defaultSkinFolder() + u'/' + fileName));
    }
}

// The picture the user menus show for a user without one sits in the
// program's own "Display" folder, as a JPEG no larger than a menu picture.
TEST_F(DefaultSkinTest, TheDefaultUserPictureSitsInTheDisplayFolderBesideTheProgram) {
    const QString path =
        QCoreApplication::applicationDirPath() + QStringLiteral("/Display/NoUserPicture.jpg");
    ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_LE(image.width(), 140);
    EXPECT_LE(image.height(), 100);
    EXPECT_GT(image.width() * image.height(), 0);

    QTemporaryDir made;
    ASSERT_TRUE(made.isValid());
    QProcess generator;
    generator.start(QStringLiteral(TESSALY_SKIN_PICTURE_GENERATOR),
                    {QStringLiteral("--display"), made.path()});
    ASSERT_TRUE(generator.waitForFinished(60000));
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    EXPECT_EQ(QDir(made.path()).entryList(QDir::Files, QDir::Name),
              QStringList{QStringLiteral("NoUserPicture.jpg")});
    EXPECT_EQ(fileBytes(made.filePath(QStringLiteral("NoUserPicture.jpg"))), fileBytes(path));
}

}  // namespace
