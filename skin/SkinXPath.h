#pragma once
// A path that selects one element of a skin document. A name that a path
// compares with enters the query as a bound variable, never as text of the
// path, so no name can change what the path means.

#include <pugixml.hpp>

#include <QByteArray>
#include <QString>

// What a selection found.
enum class SkinLookup {
    Found,      // an element
    NotFound,   // no node, or a node that is not an element
    Malformed,  // the path cannot be evaluated, or the name holds an apostrophe
};

class SkinXPath {
public:
    // A path written out in full by the program, with nothing bound into it.
    explicit SkinXPath(const QString& path);
    explicit SkinXPath(const char* path);

    // The first element of this tag anywhere in the document whose "name"
    // attribute equals name. The tag is the program's own constant.
    static SkinXPath Element(const char* tag, const QString& name);
    static SkinXPath Property(const QString& name) { return Element("property", name); }
    static SkinXPath PropertyEx(const QString& name) { return Element("property_ex", name); }

    bool IsEmpty() const { return m_path.isEmpty(); }

    // The first matching node in document order when it is an element.
    // A name with an apostrophe counts as malformed, as it does for every
    // reader of skin files: such a name cannot be written in their paths.
    pugi::xml_node SelectElement(const pugi::xml_document& document, SkinLookup& lookup) const;

private:
    SkinXPath() = default;

    QByteArray m_path;
    QByteArray m_name;
    bool m_bindsName = false;
};
