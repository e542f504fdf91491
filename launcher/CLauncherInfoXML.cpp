#include "launcher/CLauncherInfoXML.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <functional>
#include <pugixml.hpp>

#include <QFile>
#include <QFileInfo>

#include "core/CUtil.h"
#include "platform/Cp949Codec.h"

namespace {

// A required attribute that is missing: the file is not a valid description.
class MissingAttribute : public std::exception {
public:
    const char* what() const noexcept override { return "missing attribute"; }
};

constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration;

bool namesCodePage949(const QString& encoding) {
    static const char* const names[] = {"euc-kr",      "ks_c_5601-1987", "cp949",
                                        "windows-949", "x-windows-949",  "uhc"};
    for (const char* name : names) {
        if (encoding.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

class Reader {
public:
    Reader(const pugi::xml_document& document, pugi::xml_encoding parsedAs) {
        const pugi::xml_node declaration = document.first_child();
        codePage949_ =
            parsedAs == pugi::encoding_utf8 && declaration.type() == pugi::node_declaration &&
            namesCodePage949(QString::fromLatin1(declaration.attribute("encoding").value()));
    }

    QString text(const char* bytes) const {
        return codePage949_ ? platform::Cp949Codec::decode(QByteArray(bytes))
                            : QString::fromUtf8(bytes);
    }

    QString required(const pugi::xml_node& node, const char* attribute) const {
        const pugi::xml_attribute found = node.attribute(attribute);
        if (!found)
            throw MissingAttribute();
        return text(found.value());
    }

    qint32 number(const pugi::xml_node& node, const char* attribute) const {
        return CLauncherInfoXML::ReadNumber(required(node, attribute));
    }

    // Calls handle(child, its name) for the element children up to the first
    // child that is not an element.
    void scanChildren(
        const pugi::xml_node& parent,
        const std::function<void(const pugi::xml_node&, const QString&)>& handle) const {
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                return;
            const QString name = required(child, "name");
            handle(child, name);
        }
    }

private:
    bool codePage949_ = false;
};

bool isNamed(const pugi::xml_node& node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

bool isElementNamed(const pugi::xml_node& node, const QString& name, const char* wanted) {
    return isNamed(node, "element") && name == QLatin1String(wanted);
}

void readDocumentProperties(const pugi::xml_document& document, const Reader& reader,
                            _tagLauncherInfo& info) {
    const auto property = [&](const char* query) {
        const pugi::xml_node node = document.select_node(query).node();
        if (!node)
            throw MissingAttribute();
        return reader.required(node, "value");
    };
    info.appName = property("//property[@name='app_name']");
    info.regionOffsetX =
        CLauncherInfoXML::ReadNumber(property("//property[@name='region_offset_x']"));
    info.regionOffsetY =
        CLauncherInfoXML::ReadNumber(property("//property[@name='region_offset_y']"));
    info.regionOffsetX2 =
        CLauncherInfoXML::ReadNumber(property("//property[@name='region_offset_x2']"));
    info.regionOffsetY2 =
        CLauncherInfoXML::ReadNumber(property("//property[@name='region_offset_y2']"));
    info.regionWidthEllipse =
        CLauncherInfoXML::ReadNumber(property("//property[@name='region_width_ellipse']"));
    info.regionHeightEllipse =
        CLauncherInfoXML::ReadNumber(property("//property[@name='region_height_ellipse']"));
}

void readDownload(const pugi::xml_node& download, const Reader& reader, _tagLauncherInfo& info) {
    reader.scanChildren(download, [&](const pugi::xml_node& child, const QString& name) {
        if (!isElementNamed(child, name, "type") || reader.required(child, "value") != u"web")
            return;
        reader.scanChildren(child, [&](const pugi::xml_node& item, const QString& itemName) {
            if (!isNamed(item, "item"))
                return;
            if (itemName == u"encode")
                info.encode = reader.required(item, "value");
            else if (itemName == u"url")
                info.url = reader.required(item, "value");
            else if (itemName == u"url2")
                info.url2 = reader.required(item, "value");
            else if (itemName == u"no_find_file")
                info.noFindFile = reader.required(item, "value");
        });
    });
}

void readLauncherApp(const pugi::xml_node& launcherApp, const Reader& reader,
                     _tagLauncherInfo& info) {
    reader.scanChildren(launcherApp, [&](const pugi::xml_node& property, const QString& name) {
        if (!isNamed(property, "property"))
            return;
        if (name == u"size") {
            info.width = reader.number(property, "width");
            info.height = reader.number(property, "height");
        } else if (name == u"background") {
            reader.scanChildren(property,
                                [&](const pugi::xml_node& child, const QString& childName) {
                                    if (isElementNamed(child, childName, "file"))
                                        info.backgroundFile = reader.required(child, "value");
                                });
        } else if (name == u"progressbar") {
            reader.scanChildren(property,
                                [&](const pugi::xml_node& child, const QString& childName) {
                                    if (isElementNamed(child, childName, "file")) {
                                        info.progressFile = reader.required(child, "value");
                                    } else if (isElementNamed(child, childName, "position")) {
                                        info.progressLeft = reader.number(child, "left");
                                        info.progressTop = reader.number(child, "top");
                                        info.progressWidth = reader.number(child, "width");
                                    }
                                });
        } else if (name == u"download") {
            readDownload(property, reader, info);
        } else if (name == u"log_filename") {
            info.logFileName = reader.required(property, "value");
        } else if (name == u"execute_file") {
            info.executeFile = reader.required(property, "value");
        }
    });
}

void readUpsprigApp(const pugi::xml_node& upsprigApp, const Reader& reader,
                    _tagLauncherInfo& info) {
    reader.scanChildren(upsprigApp, [&](const pugi::xml_node& property, const QString& name) {
        if (isNamed(property, "property") && name == u"log_filename")
            info.upsprigLogFileName = reader.required(property, "value");
    });
}

bool isDecimalBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

}  // namespace

CLauncherInfoXML& CLauncherInfoXML::Instance() {
    static CLauncherInfoXML instance;
    return instance;
}

bool CLauncherInfoXML::Load(const QString& path) {
    const QString resolved = QFileInfo(path).isRelative() ? CUtil::GetModuleFolder() + path : path;
    QFile file(resolved);
    if (!file.open(QIODevice::ReadOnly)) {
        info_ = _tagLauncherInfo();
        return false;
    }
    return LoadFromBytes(file.readAll());
}

bool CLauncherInfoXML::LoadFromBytes(const QByteArray& bytes) {
    info_ = _tagLauncherInfo();
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(
        bytes.constData(), static_cast<size_t>(bytes.size()), kParseOptions, pugi::encoding_auto);
    if (!parsed)
        return false;
    try {
        const Reader reader(document, parsed.encoding);
        readDocumentProperties(document, reader, info_);
        const pugi::xml_node launcherApp = document.select_node("//launcher_app").node();
        if (!launcherApp)
            return false;
        readLauncherApp(launcherApp, reader, info_);
        const pugi::xml_node upsprigApp = document.select_node("//upsprig_app").node();
        if (!upsprigApp)
            return false;
        readUpsprigApp(upsprigApp, reader, info_);
    } catch (const std::exception&) {
        return false;
    }
    return IsValid(info_);
}

bool CLauncherInfoXML::IsValid(const _tagLauncherInfo& info) {
    return !info.appName.isEmpty() && info.width > 0 && info.height > 0 &&
           !info.executeFile.isEmpty() && !info.backgroundFile.isEmpty() &&
           !info.progressFile.isEmpty() && info.progressWidth != 0 &&
           static_cast<quint32>(info.progressWidth) <= static_cast<quint32>(info.width) &&
           info.progressLeft >= 0 && info.progressTop >= 0 && info.progressLeft <= info.width &&
           info.progressTop <= info.height;
}

qint32 CLauncherInfoXML::ReadNumber(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && isDecimalBlank(text.at(at)))
        ++at;
    bool negative = false;
    if (at < text.size() && (text.at(at) == u'+' || text.at(at) == u'-')) {
        negative = text.at(at) == u'-';
        ++at;
    }
    const qint64 limit = negative ? -qint64(INT_MIN) : qint64(INT_MAX);
    qint64 magnitude = 0;
    for (; at < text.size() && text.at(at) >= u'0' && text.at(at) <= u'9'; ++at) {
        magnitude = std::min(limit, magnitude * 10 + (text.at(at).unicode() - u'0'));
    }
    return static_cast<qint32>(negative ? -magnitude : magnitude);
}
