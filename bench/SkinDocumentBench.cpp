// Opening a skin file and reading every element of a large window's skin,
// beside a plain pugixml load of the same file and beside the same XPath
// lookups made straight through pugixml (the names pasted into the paths),
// for the largest window of the default skin (argument 0) and for generated
// skins of 100 and 1,000 elements. Every lookup searches the
// whole document, so the straight lookups are the fair floor.

#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string_view>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <benchmark/benchmark.h>

#include "platform/Folders.h"
#include "skin/CSkinManager.h"

namespace {

constexpr int kFonts = 10;

// One element kind: its reader, and how often that reader selects the
// element (its font comes on top).
struct Kind {
    const char* tag;
    int elementLookups;
    bool (*read)(const CSkinManager&, const QString&);
    const char* generatedProperties;
};

template <typename Record, bool (CSkinManager::*reader)(const QString&, Record&, QString&) const>
bool readWith(const CSkinManager& manager, const QString& name) {
    Record record;
    QString error;
    return (manager.*reader)(name, record, error);
}

const Kind kKinds[] = {
    {"custom", 1, readWith<_tagSkinControlBaseData, &CSkinManager::ReadSkinCustomInfo>, ""},
    {"object_picture_obj", 2,
     readWith<_tagSkinPictureObjData, &CSkinManager::ReadSkinPictureObjInfo>,
     "<property name='picture_file' value='bg.bmp'/>"},
    {"object_text_obj", 2, readWith<_tagSkinTextObjData, &CSkinManager::ReadSkinTextObjInfo>,
     "<property name='text' value='대화 상대' align='left'/>"
     "<property name='text_color' value='0,0,0'/><property name='font' value='font%1'/>"},
    {"b_button", 2, readWith<_tagSkinBitmapButtonData, &CSkinManager::ReadSkinBitmapButtonInfo>,
     "<property name='nr_file' value='nr.bmp'/><property name='dn_file' value='dn.bmp'/>"
     "<property name='ov_file' value='ov.bmp'/>"},
    {"t_button", 3, readWith<_tagSkinTabButtonData, &CSkinManager::ReadSkinTabButtonInfo>,
     "<property name='tab_index' value='1'/><property name='nr_file' value='nr.bmp'/>"},
    {"b_select_button", 2,
     readWith<_tagSkinSelectBitmapButtonData, &CSkinManager::ReadSkinSelectBitmapButtonInfo>,
     "<property name='selected_nr_file' value='s.bmp'/>"},
    {"b_hyperlink_button", 3,
     readWith<_tagSkinHyperlinkBitmapButtonData, &CSkinManager::ReadSkinHyperlinkBitmapButtonInfo>,
     "<property name='text_out_lt' x='1' y='2'/><property name='font' value='font%1'/>"},
    {"d_button", 2, readWith<_tagSkinDefaultButtonData, &CSkinManager::ReadSkinDefaultButtonInfo>,
     "<property name='text' value='확인'/><property name='icon' value='a.ico' align='left'/>"
     "<property name='font' value='font%1'/>"},
    {"checkbox", 2, readWith<_tagSkinCheckBoxButtonData, &CSkinManager::ReadSkinCheckBoxButtonInfo>,
     "<property name='background_color' value='9,9,9'/><property name='font' value='font%1'/>"},
    {"radio", 2, readWith<_tagSkinRadioButtonData, &CSkinManager::ReadSkinRadioButtonInfo>,
     "<property name='transparent' value='true'/><property name='font' value='font%1'/>"},
    {"static", 2, readWith<_tagSkinStaticData, &CSkinManager::ReadSkinStaticInfo>,
     "<property name='align' value='left'/><property name='text_color' value='1,2,3'/>"
     "<property name='font' value='font%1'/>"},
    {"link", 2, readWith<_tagSkinHyperLinkData, &CSkinManager::ReadSkinHyperLinkInfo>,
     "<property name='tooltip' value='http://example.com/'/>"
     "<property name='background_color' value='none'/>"},
    {"flat_splitter_wnd", 2,
     readWith<_tagSkinFlatSplitterWndData, &CSkinManager::ReadSkinFlatSplitterWndInfo>,
     "<property name='bar_thickness' value='6'/>"},
    {"simple_splitter_wnd", 2,
     readWith<_tagSkinSimpleSplitterWndData, &CSkinManager::ReadSkinSimpleSplitterWndInfo>,
     "<property name='bar_thickness' value='4'/>"},
};

struct Element {
    const Kind* kind;
    QString name;
    QString font;  // the font the element names, or empty
};

constexpr unsigned kLoadOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

// A skin file "<program folder>/Skins/01/<name>" and the elements of it
// that a reader reads.
class SkinUnderTest {
public:
    explicit SkinUnderTest(const QByteArray& xml) {
        QDir().mkpath(dir.path() + "/Skins/01");
        path = dir.path() + "/Skins/01/" + kFileName;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(xml);
        file.close();
        pugi::xml_document document;
        document.load_buffer(xml.constData(), size_t(xml.size()), kLoadOptions);
        for (const pugi::xpath_node& found : document.select_nodes("//*[@name]")) {
            const pugi::xml_node node = found.node();
            for (const Kind& kind : kKinds) {
                if (std::string_view(node.name()) == kind.tag) {
                    const pugi::xml_node font =
                        node.find_child_by_attribute("property", "name", "font");
                    elements.push_back({&kind, QString::fromUtf8(node.attribute("name").value()),
                                        QString::fromUtf8(font.attribute("value").value())});
                }
            }
        }
    }

    static constexpr const char* kFileName = "Bench.xml";
    QTemporaryDir dir;
    QString path;
    QVector<Element> elements;
};

// A skin of count elements of every kind in turn, with its fonts.
QByteArray generatedSkin(int count) {
    QByteArray xml = "<?xml version='1.0' encoding='utf-8'?>\n<skin>\n";
    for (int i = 0; i < kFonts; ++i) {
        xml += "<font name='font" + QByteArray::number(i) +
               "'><property name='height' value='12'/><property name='facename' "
               "value='굴림'/></font>\n";
    }
    for (int i = 0; i < count; ++i) {
        const Kind& kind = kKinds[i % std::size(kKinds)];
        xml += QByteArray("<") + kind.tag + " name='" + kind.tag + "_" + QByteArray::number(i) +
               "'>\n <property name='visible' value='true'/>"
               "<property name='offset_x' value='10'/><property name='offset_y' value='20'/>"
               "<property name='offset_x2' value='0'/><property name='offset_y2' value='0'/>"
               "<property name='size' width='60' height='20'/>" +
               QByteArray(kind.generatedProperties).replace("%1", QByteArray::number(i % kFonts)) +
               "\n</" + kind.tag + ">\n";
    }
    return xml + "</skin>\n";
}

// 0 stands for the largest window of the default skin, other counts for a
// generated skin of that many elements.
SkinUnderTest& skinOf(int count) {
    static std::map<int, std::unique_ptr<SkinUnderTest>> skins;
    auto& skin = skins[count];
    if (!skin) {
        QByteArray xml;
        if (count == 0) {
            QFile file(QStringLiteral(TESSALY_DEFAULT_SKIN_DIR "/SkinFrame.xml"));
            file.open(QIODevice::ReadOnly);
            xml = file.readAll();
        } else {
            xml = generatedSkin(count);
        }
        skin = std::make_unique<SkinUnderTest>(xml);
    }
    platform::Folders::setProgramFolderOverride(skin->dir.path());
    return *skin;
}

void BM_SkinOpenAndReadAll(benchmark::State& state) {
    SkinUnderTest& skin = skinOf(int(state.range(0)));
    for (auto _ : state) {
        CSkinManager manager;
        QString error;
        if (!manager.Open("01", SkinUnderTest::kFileName, error) || skin.elements.isEmpty()) {
            state.SkipWithError("the skin does not open");
            return;
        }
        for (const Element& element : skin.elements) {
            if (!element.kind->read(manager, element.name)) {
                state.SkipWithError("an element does not read");
                return;
            }
        }
    }
}

void BM_PlainPugixmlLoad(benchmark::State& state) {
    SkinUnderTest& skin = skinOf(int(state.range(0)));
    const QByteArray path = skin.path.toLocal8Bit();
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_file(path.constData(), kLoadOptions));
    }
}

void BM_StraightPugixmlLookups(benchmark::State& state) {
    SkinUnderTest& skin = skinOf(int(state.range(0)));
    const QByteArray path = skin.path.toLocal8Bit();
    for (auto _ : state) {
        pugi::xml_document document;
        document.load_file(path.constData(), kLoadOptions);
        for (const Element& element : skin.elements) {
            const std::string query = std::string("//") + element.kind->tag + "[@name='" +
                                      element.name.toStdString() + "']";
            for (int i = 0; i < element.kind->elementLookups; ++i) {
                benchmark::DoNotOptimize(document.select_node(query.c_str()));
            }
            if (!element.font.isEmpty()) {
                const std::string font = "//font[@name='" + element.font.toStdString() + "']";
                benchmark::DoNotOptimize(document.select_node(font.c_str()));
            }
        }
    }
}

}  // namespace

BENCHMARK(BM_SkinOpenAndReadAll)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPugixmlLoad)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StraightPugixmlLookups)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
