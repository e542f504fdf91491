#pragma once
// The walk over an element's property children and the value forms of skin
// files (integers by the atol rule, booleans as the exact word "true").
// Every read of an attribute says whether the attribute was there: a known
// property without the attribute it needs makes the element malformed.

#include <pugixml.hpp>
#include <string_view>

#include <QString>
#include <QtGlobal>

class SkinPropertyWalk {
public:
    // Calls onProperty(name, property) for each "property" child of element,
    // from the first child on, until a node that is not an element ends the
    // walk (a comment or a text between two properties ends it too). Other
    // element children are skipped. Returns false when an element child has
    // no "name" attribute or onProperty returns false.
    template <typename OnProperty>
    static bool Run(pugi::xml_node element, OnProperty&& onProperty) {
        for (pugi::xml_node child = element.first_child();
             child && child.type() == pugi::node_element; child = child.next_sibling()) {
            const pugi::xml_attribute name = child.attribute("name");
            if (!name) {
                return false;
            }
            if (std::string_view(child.name()) != "property") {
                continue;
            }
            if (!onProperty(std::string_view(name.value()), child)) {
                return false;
            }
        }
        return true;
    }

    // Leading white space, an optional sign, then decimal digits up to the
    // first other character; no digits give 0. Beyond the 32-bit range the
    // value stops at the nearest limit.
    static qint32 ToLong(const char* text);
    static qint32 ToLong(const QString& text);
    static bool ToBool(const char* text) { return std::string_view(text) == "true"; }

    // Each returns false, leaving the value unchanged, when the attribute is absent.
    static bool ReadText(pugi::xml_node element, const char* attribute, QString& text);
    static bool ReadLong(pugi::xml_node element, const char* attribute, qint32& value);
    static bool ReadBool(pugi::xml_node element, const char* attribute, bool& value);
};
