// Opening a skin file and reading every element of a large window's skin,
// beside a plain pugixml load of the same file and beside the same XPath
// lookups made straight through pugixml (the names pasted into the paths),
// for generated skins of 100 and 1,000 elements. Every lookup searches the
// whole document, so the straight lookups are the fair floor.

#include <memory>
#include <pugixml.hpp>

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

enum class Kind {
    Custom,
    Picture,
    Text,
    BitmapButton,
    TabButton,
    DefaultButton,
    Static,
    Link,
    CheckBox,
    Splitter
};
constexpr Kind kKinds[] = {Kind::Custom,    Kind::Picture,       Kind::Text,   Kind::BitmapButton,
                           Kind::TabButton, Kind::DefaultButton, Kind::Static, Kind::Link,
                           Kind::CheckBox,  Kind::Splitter};
constexpr int kFonts = 10;

struct KindInfo {
    const char* tag;
    int elementLookups;  // how often a reader selects the element
    bool hasFont;
    const char* properties;
};

KindInfo infoOf(Kind kind) {
    switch (kind) {
        case Kind::Custom:
            return {"custom", 1, false, ""};
        case Kind::Picture:
            return {"object_picture_obj", 2, false,
                    "<property name='picture_file' value='bg.bmp'/>"};
        case Kind::Text:
            return {"object_text_obj", 2, true,
                    "<property name='text' value='대화 상대' align='left'/>"
                    "<property name='text_color' value='0,0,0'/>"};
        case Kind::BitmapButton:
            return {"b_button", 2, false,
                    "<property name='nr_file' value='nr.bmp'/><property name='dn_file' "
                    "value='dn.bmp'/><property name='ov_file' value='ov.bmp'/>"};
        case Kind::TabButton:
            return {"t_button", 3, false,
                    "<property name='tab_index' value='1'/><property name='nr_file' "
                    "value='nr.bmp'/>"};
        case Kind::DefaultButton:
            return {"d_button", 2, true,
                    "<property name='text' value='확인'/><property name='icon' value='a.ico' "
                    "align='left'/>"};
        case Kind::Static:
            return {"static", 2, true,
                    "<property name='align' value='left'/><property name='text_color' "
                    "value='1,2,3'/>"};
        case Kind::Link:
            return {"link", 2, false,
                    "<property name='tooltip' value='http://example.com/'/><property "
                    "name='background_color' value='none'/>"};
        case Kind::CheckBox:
            return {"checkbox", 2, true, "<property name='background_color' value='9,9,9'/>"};
        case Kind::Splitter:
            return {"simple_splitter_wnd", 2, false, "<property name='bar_thickness' value='4'/>"};
    }
    return {};
}

struct Element {
    Kind kind;
    QString name;
    QString font;
};

// A skin of count elements of every kind in turn, with its fonts, written
// as "<program folder>/Skins/01/Big.xml".
class GeneratedSkin {
public:
    explicit GeneratedSkin(int count) {
        QByteArray xml = "<?xml version='1.0' encoding='utf-8'?>\n<skin>\n";
        for (int i = 0; i < kFonts; ++i) {
            xml += "<font name='font" + QByteArray::number(i) +
                   "'><property name='height' value='12'/><property name='facename' "
                   "value='굴림'/></font>\n";
        }
        for (int i = 0; i < count; ++i) {
            const Kind kind = kKinds[i % std::size(kKinds)];
            const KindInfo info = infoOf(kind);
            const QByteArray name = QByteArray(info.tag) + "_" + QByteArray::number(i);
            const QByteArray font = "font" + QByteArray::number(i % kFonts);
            xml += QByteArray("<") + info.tag + " name='" + name +
                   "'>\n <property name='visible' value='true'/>"
                   "<property name='offset_x' value='10'/><property name='offset_y' "
                   "value='20'/><property name='offset_x2' value='0'/><property "
                   "name='offset_y2' value='0'/><property name='size' width='60' "
                   "height='20'/>" +
                   info.properties +
                   (info.hasFont ? "<property name='font' value='" + font + "'/>" : "") + "\n</" +
                   info.tag + ">\n";
            elements.push_back({kind, QString::fromLatin1(name),
                                info.hasFont ? QString::fromLatin1(font) : QString()});
        }
        xml += "</skin>\n";
        QDir().mkpath(dir.path() + "/Skins/01");
        path = dir.path() + "/Skins/01/Big.xml";
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(xml);
        platform::Folders::setProgramFolderOverride(dir.path());
    }

    QTemporaryDir dir;
    QString path;
    QVector<Element> elements;
};

GeneratedSkin& skinOf(int count) {
    static std::map<int, std::unique_ptr<GeneratedSkin>> skins;
    auto& skin = skins[count];
    if (!skin) {
        skin = std::make_unique<GeneratedSkin>(count);
    }
    platform::Folders::setProgramFolderOverride(skin->dir.path());
    return *skin;
}

bool readElement(const CSkinManager& manager, const Element& element) {
    QString error;
    switch (element.kind) {
        case Kind::Custom: {
            _tagSkinControlBaseData data;
            return manager.ReadSkinCustomInfo(element.name, data, error);
        }
        case Kind::Picture: {
            _tagSkinPictureObjData data;
            return manager.ReadSkinPictureObjInfo(element.name, data, error);
        }
        case Kind::Text: {
            _tagSkinTextObjData data;
            return manager.ReadSkinTextObjInfo(element.name, data, error);
        }
        case Kind::BitmapButton: {
            _tagSkinBitmapButtonData data;
            return manager.ReadSkinBitmapButtonInfo(element.name, data, error);
        }
        case Kind::TabButton: {
            _tagSkinTabButtonData data;
            return manager.ReadSkinTabButtonInfo(element.name, data, error);
        }
        case Kind::DefaultButton: {
            _tagSkinDefaultButtonData data;
            return manager.ReadSkinDefaultButtonInfo(element.name, data, error);
        }
        case Kind::Static: {
            _tagSkinStaticData data;
            return manager.ReadSkinStaticInfo(element.name, data, error);
        }
        case Kind::Link: {
            _tagSkinHyperLinkData data;
            return manager.ReadSkinHyperLinkInfo(element.name, data, error);
        }
        case Kind::CheckBox: {
            _tagSkinCheckBoxButtonData data;
            return manager.ReadSkinCheckBoxButtonInfo(element.name, data, error);
        }
        case Kind::Splitter: {
            _tagSkinSimpleSplitterWndData data;
            return manager.ReadSkinSimpleSplitterWndInfo(element.name, data, error);
        }
    }
    return false;
}

constexpr unsigned kLoadOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

void BM_SkinOpenAndReadAll(benchmark::State& state) {
    GeneratedSkin& skin = skinOf(int(state.range(0)));
    for (auto _ : state) {
        CSkinManager manager;
        QString error;
        if (!manager.Open("01", "Big.xml", error)) {
            state.SkipWithError("the skin does not open");
            return;
        }
        for (const Element& element : skin.elements) {
            if (!readElement(manager, element)) {
                state.SkipWithError("an element does not read");
                return;
            }
        }
    }
}

void BM_PlainPugixmlLoad(benchmark::State& state) {
    GeneratedSkin& skin = skinOf(int(state.range(0)));
    const QByteArray path = skin.path.toLocal8Bit();
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_file(path.constData(), kLoadOptions));
    }
}

void BM_StraightPugixmlLookups(benchmark::State& state) {
    GeneratedSkin& skin = skinOf(int(state.range(0)));
    const QByteArray path = skin.path.toLocal8Bit();
    for (auto _ : state) {
        pugi::xml_document document;
        document.load_file(path.constData(), kLoadOptions);
        for (const Element& element : skin.elements) {
            const KindInfo info = infoOf(element.kind);
            const std::string query =
                std::string("//") + info.tag + "[@name='" + element.name.toStdString() + "']";
            for (int i = 0; i < info.elementLookups; ++i) {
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

BENCHMARK(BM_SkinOpenAndReadAll)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPugixmlLoad)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StraightPugixmlLookups)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
