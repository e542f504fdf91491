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

#include <QByteArray>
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
    // Parses the bytes of a skin file as Open does; null when they are not
    // well-formed XML. Throws std::bad_alloc when memory runs out.
    static SkinDocumentPtr LoadDocument(QByteArray bytes);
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

    // The element readers. Each fills the record of one kind of skin element
    // from the element of that tag whose "name" is name, and returns false
    // when the element is missing, lacks a placement property, holds a
    // colour that does not parse, or is malformed (a property without the
    // attribute it needs, a child element without "name", a name with an
    // apostrophe). A failed read leaves the record partly filled. errorText
    // is never cleared; most readers write only into an empty one, so along
    // a chain of reads the first text stands.
    bool ReadSkinCustomInfo(const QString& name, _tagSkinControlBaseData& data,
                            QString& errorText) const;
    bool ReadSkinPictureObjInfo(const QString& name, _tagSkinPictureObjData& data,
                                QString& errorText) const;
    // A text already in data (set by the program) stays; the skin's
    // alignment is taken.
    bool ReadSkinTextObjInfo(const QString& name, _tagSkinTextObjData& data,
                             QString& errorText) const;

    bool ReadSkinBitmapButtonInfo(const QString& name, _tagSkinBitmapButtonData& data,
                                  QString& errorText) const;
    bool ReadSkinTabButtonInfo(const QString& name, _tagSkinTabButtonData& data,
                               QString& errorText) const;
    bool ReadSkinSelectBitmapButtonInfo(const QString& name, _tagSkinSelectBitmapButtonData& data,
                                        QString& errorText) const;
    bool ReadSkinHyperlinkBitmapButtonInfo(const QString& name,
                                           _tagSkinHyperlinkBitmapButtonData& data,
                                           QString& errorText) const;
    bool ReadSkinDefaultButtonInfo(const QString& name, _tagSkinDefaultButtonData& data,
                                   QString& errorText) const;
    bool ReadSkinCheckBoxButtonInfo(const QString& name, _tagSkinCheckBoxButtonData& data,
                                    QString& errorText) const;
    bool ReadSkinRadioButtonInfo(const QString& name, _tagSkinRadioButtonData& data,
                                 QString& errorText) const;

    bool ReadSkinStaticInfo(const QString& name, _tagSkinStaticData& data,
                            QString& errorText) const;
    // The link's "tooltip" is its address, kept as written; nothing is opened here.
    bool ReadSkinHyperLinkInfo(const QString& name, _tagSkinHyperLinkData& data,
                               QString& errorText) const;
    bool ReadSkinFlatSplitterWndInfo(const QString& name, _tagSkinFlatSplitterWndData& data,
                                     QString& errorText) const;
    bool ReadSkinSimpleSplitterWndInfo(const QString& name, _tagSkinSimpleSplitterWndData& data,
                                       QString& errorText) const;

    // The base reads on a path, which the kind readers above start with.
    // The control placement read writes no text.
    bool ReadSkinControlBaseInfo(const SkinXPath& path, _tagSkinControlBaseData& data,
                                 QString& errorText) const;
    bool ReadSkinObjectBaseInfo(const SkinXPath& path, _tagSkinObjectBaseData& data,
                                QString& errorText) const;
    bool ReadSkinBitmapButtonInfoEx(const SkinXPath& path, _tagSkinBitmapButtonData& data,
                                    QString& errorText) const;

private:
    enum class ReadResult { Done, Failed, Malformed };

    ReadResult ReadControlBase(const SkinXPath& path, _tagSkinControlBaseData& data,
                               qint32* coordinatesAdjustMode) const;
    // Selects the element again and runs the property walk over it.
    template <typename OnProperty>
    bool WalkElement(const SkinXPath& path, OnProperty&& onProperty) const;
    // The font named by a "font" property; a missing font element clears
    // hasFont (when given) and leaves font. False when the font is malformed.
    bool ResolveFont(const QString& fontName, SkinLogFont& font, bool* hasFont) const;
    // A control element with a "font" property among its others (check box,
    // radio button, static): `onOther` reads the rest. The kind's error text
    // stands for any failure, an empty name included.
    template <typename Data, typename OnProperty>
    bool ReadFontedControl(const char* tag, const char* kind, const QString& name, Data& data,
                           QString& errorText, OnProperty&& onOther) const;
    // The image rule: trimmed; a non-empty name follows the image folder.
    QString ImagePath(const QString& fileName) const;

    // The font rule over the "font" element that path selects; font is
    // changed only when the element is found and well formed.
    static SkinLookup ReadFont(const pugi::xml_document& document, const SkinXPath& path,
                               SkinLogFont& font);
    bool OpenFile(const QString& path, QString& errorText);

    bool m_bOpen = false;
    QString m_strImageFolder;
    SkinDocumentPtr m_document;
};
