#pragma once
// One skin file of one window, loaded: the parsed document, the folder that
// the skin's image file names are relative to, the typed lookups of single
// values and the readers that turn one named skin element into its record.
// Every lookup searches the whole document afresh; nothing is cached.
//
// Owned by the thread that creates it (the user-interface thread); not
// locked. Two managers may share one document, which they only read.

#include <memory>
#include <pugixml.hpp>

#include <QPoint>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include "skin/SkinButtonRecords.h"
#include "skin/SkinColor.h"
#include "skin/SkinControlRecords.h"
#include "skin/SkinElementRecords.h"
#include "skin/SkinLogFont.h"
#include "skin/SkinRect.h"
#include "skin/SkinXPath.h"

using SkinDocumentPtr = std::shared_ptr<const pugi::xml_document>;

class CSkinManager {
public:
    CSkinManager();
    // Shares a document that another manager loaded; open exactly when the
    // document is not null.
    CSkinManager(SkinDocumentPtr document, const QString& imageFolder);
    virtual ~CSkinManager();

    CSkinManager(const CSkinManager&) = delete;
    CSkinManager& operator=(const CSkinManager&) = delete;

    // Loads "<program folder>Skins/<skin>/<file>", else "<program
    // folder>Skins/<file>". On success the image folder becomes the skin's
    // own folder; errorText is then left holding the first attempt's text
    // when the shared file was taken. On failure errorText names the path in
    // the skin folder and the manager is closed.
    bool Open(const QString& skinName, const QString& fileName, QString& errorText);
    void Close();
    bool IsOpen() const { return m_bOpen; }
    // Null while closed.
    SkinDocumentPtr GetDocument() const { return m_document; }
    void SetSkinImageFilePath(const QString& folder) { m_strImageFolder = folder; }
    QString GetSkinImageFilePath() const { return m_strImageFolder; }

    // One typed value from the first element that path selects. False, with
    // the value unchanged, when there is no document, no such element, an
    // attribute the type needs is absent, or (colour) the value does not parse.
    static bool GetSinglePropertyValue(SkinDocumentPtr document, const SkinXPath& path,
                                       qint32& value);
    static bool GetSinglePropertyValue(SkinDocumentPtr document, const SkinXPath& path,
                                       bool& value);
    static bool GetSinglePropertyValue(SkinDocumentPtr document, const SkinXPath& path,
                                       SkinColorRef& value);
    static bool GetSinglePropertyValue(SkinDocumentPtr document, const SkinXPath& path,
                                       QSize& value);
    static bool GetSinglePropertyValue(SkinDocumentPtr document, const SkinXPath& path,
                                       SkinRect& value);
    static bool GetSinglePropertyValue(SkinDocumentPtr document, const SkinXPath& path,
                                       QString& value);
    static bool GetSinglePropertyValue(SkinDocumentPtr document, const SkinXPath& path,
                                       QPoint& value);
    // The path selects a "font" element; its property children are read
    // over the font defaults. False also when a property child lacks "value".
    static bool GetSinglePropertyValue(SkinDocumentPtr document, const SkinXPath& path,
                                       SkinLogFont& value);

    // "r,g,b" in decimals, empty pieces skipped, the low 8 bits of each kept.
    static bool ParseColor(const QString& text, SkinColorRef& color);

private:
    // The font rule over the "font" element that path selects; font is
    // changed only when the element is found and well formed.
    static SkinLookup ReadFont(const pugi::xml_document& document, const SkinXPath& path,
                               SkinLogFont& font);
    bool OpenFile(const QString& path, QString& errorText);

    bool m_bOpen = false;
    QString m_strImageFolder;
    SkinDocumentPtr m_document;
};
