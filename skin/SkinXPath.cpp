#include "skin/SkinXPath.h"

#include <new>

SkinXPath::SkinXPath(const QString& path) : m_path(path.toUtf8()) {}

SkinXPath::SkinXPath(const char* path) : m_path(path) {}

SkinXPath SkinXPath::Element(const char* tag, const QString& name) {
    SkinXPath path;
    path.m_path = QByteArray("//") + tag + "[@name=$name]";
    path.m_name = name.toUtf8();
    path.m_bindsName = true;
    return path;
}

pugi::xml_node SkinXPath::SelectElement(const pugi::xml_document& document,
                                        SkinLookup& lookup) const {
    lookup = SkinLookup::Malformed;
    if (m_path.isEmpty() || (m_bindsName && m_name.contains('\''))) {
        return {};
    }
    try {
        pugi::xpath_variable_set variables;
        if (m_bindsName && !variables.set("name", m_name.constData())) {
            return {};
        }
        const pugi::xpath_query query(m_path.constData(), m_bindsName ? &variables : nullptr);
        const pugi::xpath_node found = query.evaluate_node(document);
        lookup = SkinLookup::NotFound;
        if (found.attribute() || found.node().type() != pugi::node_element) {
            return {};
        }
        lookup = SkinLookup::Found;
        return found.node();
    } catch (const pugi::xpath_exception&) {
        lookup = SkinLookup::Malformed;
    } catch (const std::bad_alloc&) {
        lookup = SkinLookup::Malformed;
    }
    return {};
}
