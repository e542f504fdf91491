// The element readers of CSkinManager: one named skin element into the
// record of its kind.
#include <string_view>

#include "skin/CSkinManager.h"
#include "skin/SkinPropertyWalk.h"
#include "skin/SkinTexts.h"

namespace {

QString parseError(const QString& word) {
    return QString::fromUtf8(skintext::kParseError).arg(word);
}

QString parseError(const char* kind, const QString& name) {
    return parseError(QStringLiteral("%1(%2)").arg(QLatin1String(kind), name));
}

void writeIfEmpty(QString& errorText, const QString& text) {
    if (errorText.isEmpty()) {
        errorText = text;
    }
}

bool readText(pugi::xml_node property, QString& field) {
    return SkinPropertyWalk::ReadText(property, "value", field);
}

bool readLong(pugi::xml_node property, qint32& field) {
    return SkinPropertyWalk::ReadLong(property, "value", field);
}

bool readBool(pugi::xml_node property, bool& field) {
    return SkinPropertyWalk::ReadBool(property, "value", field);
}

bool readColor(pugi::xml_node property, SkinColorRef& field) {
    QString text;
    return readText(property, text) && CSkinManager::ParseColor(text, field);
}

}  // namespace

template <typename OnProperty>
bool CSkinManager::WalkElement(const SkinXPath& path, OnProperty&& onProperty) const {
    if (!m_document) {
        return false;
    }
    SkinLookup lookup;
    const pugi::xml_node element = path.SelectElement(*m_document, lookup);
    return lookup == SkinLookup::Found &&
           SkinPropertyWalk::Run(element, std::forward<OnProperty>(onProperty));
}

QString CSkinManager::ImagePath(const QString& fileName) const {
    const QString trimmed = fileName.trimmed();
    return trimmed.isEmpty() ? QString() : m_strImageFolder + trimmed;
}

bool CSkinManager::ResolveFont(const QString& fontName, SkinLogFont& font, bool* hasFont) const {
    if (fontName.isEmpty()) {
        return true;
    }
    if (hasFont) {
        *hasFont = true;
    }
    const SkinLookup lookup = ReadFont(*m_document, SkinXPath::Element("font", fontName), font);
    if (lookup == SkinLookup::NotFound && hasFont) {
        *hasFont = false;
    }
    return lookup != SkinLookup::Malformed;
}

CSkinManager::ReadResult CSkinManager::ReadControlBase(const SkinXPath& path,
                                                       _tagSkinControlBaseData& data,
                                                       qint32* coordinatesAdjustMode) const {
    if (path.IsEmpty() || !m_bOpen) {
        return ReadResult::Failed;
    }
    SkinLookup lookup;
    const pugi::xml_node element = path.SelectElement(*m_document, lookup);
    if (lookup != SkinLookup::Found) {
        return lookup == SkinLookup::Malformed ? ReadResult::Malformed : ReadResult::Failed;
    }
    enum Seen : unsigned {
        kVisible = 1,
        kOffsetX = 2,
        kOffsetY = 4,
        kOffsetX2 = 8,
        kOffsetY2 = 16,
        kSize = 32,
        kAll = 63
    };
    unsigned seen = 0;
    const bool wellFormed =
        SkinPropertyWalk::Run(element, [&](std::string_view name, pugi::xml_node property) {
            if (name == "visible") {
                seen |= kVisible;
                return readBool(property, data.bVisible);
            }
            if (name == "offset_x") {
                seen |= kOffsetX;
                return readLong(property, data.nOffsetX);
            }
            if (name == "offset_y") {
                seen |= kOffsetY;
                return readLong(property, data.nOffsetY);
            }
            if (name == "offset_x2") {
                seen |= kOffsetX2;
                return readLong(property, data.nOffsetX2);
            }
            if (name == "offset_y2") {
                seen |= kOffsetY2;
                return readLong(property, data.nOffsetY2);
            }
            if (name == "size") {
                seen |= kSize;
                return SkinPropertyWalk::ReadLong(property, "width", data.nWidth) &&
                       SkinPropertyWalk::ReadLong(property, "height", data.nHeight);
            }
            if (name == "coordinates_adjust_mode" && coordinatesAdjustMode) {
                qint32 mode = 0;
                if (!readLong(property, mode)) {
                    return false;
                }
                *coordinatesAdjustMode = mode == 1 ? 1 : 0;
            }
            return true;
        });
    if (!wellFormed) {
        return ReadResult::Malformed;
    }
    return seen == kAll ? ReadResult::Done : ReadResult::Failed;
}

bool CSkinManager::ReadSkinControlBaseInfo(const SkinXPath& path, _tagSkinControlBaseData& data,
                                           QString& /*errorText*/) const {
    return ReadControlBase(path, data, nullptr) == ReadResult::Done;
}

bool CSkinManager::ReadSkinObjectBaseInfo(const SkinXPath& path, _tagSkinObjectBaseData& data,
                                          QString& errorText) const {
    if (ReadControlBase(path, data, &data.nCoordinatesAdjustMode) == ReadResult::Done) {
        return true;
    }
    writeIfEmpty(errorText, parseError(QStringLiteral("ReadSkinObjectBaseInfo")));
    return false;
}

bool CSkinManager::ReadSkinCustomInfo(const QString& name, _tagSkinControlBaseData& data,
                                      QString& errorText) const {
    if (name.isEmpty()) {
        errorText = parseError("SkinCustom", name);
        return false;
    }
    const ReadResult result = ReadControlBase(SkinXPath::Element("custom", name), data, nullptr);
    // A custom element that merely lacks a placement property fails quietly;
    // a malformed one is reported.
    if (result == ReadResult::Malformed) {
        writeIfEmpty(errorText, parseError("SkinCustom", name));
    }
    return result == ReadResult::Done;
}

bool CSkinManager::ReadSkinPictureObjInfo(const QString& name, _tagSkinPictureObjData& data,
                                          QString& errorText) const {
    if (name.isEmpty()) {
        return false;
    }
    const SkinXPath path = SkinXPath::Element("object_picture_obj", name);
    const bool read = ReadSkinObjectBaseInfo(path, data, errorText) &&
                      WalkElement(path, [&](std::string_view property, pugi::xml_node node) {
                          if (property != "picture_file") {
                              return true;
                          }
                          QString file;
                          if (!readText(node, file)) {
                              return false;
                          }
                          // Taken as written: the picture object hides itself
                          // when the file does not load.
                          data.strPictureFile = m_strImageFolder + file;
                          return true;
                      });
    if (!read) {
        writeIfEmpty(errorText, parseError("ReadSkinPictureObjInfo", name));
    }
    return read;
}

bool CSkinManager::ReadSkinTextObjInfo(const QString& name, _tagSkinTextObjData& data,
                                       QString& errorText) const {
    if (name.isEmpty()) {
        return false;
    }
    data.bHasFont = false;
    const SkinXPath path = SkinXPath::Element("object_text_obj", name);
    QString fontName;
    const bool read =
        ReadSkinObjectBaseInfo(path, data, errorText) &&
        WalkElement(path,
                    [&](std::string_view property, pugi::xml_node node) {
                        if (property == "text") {
                            QString text;
                            if (!readText(node, text) ||
                                !SkinPropertyWalk::ReadText(node, "align", data.strAlign)) {
                                return false;
                            }
                            if (data.strText.isEmpty()) {
                                data.strText = text;
                            }
                            return true;
                        }
                        if (property == "text_color") {
                            return readColor(node, data.clrTextColor);
                        }
                        if (property == "background_color") {
                            return readColor(node, data.clrBackgroundColor);
                        }
                        if (property == "transparent_background") {
                            return readBool(node, data.bTransparentBackground);
                        }
                        if (property == "font") {
                            return readText(node, fontName);
                        }
                        return true;
                    }) &&
        ResolveFont(fontName, data.lfFont, &data.bHasFont);
    if (!read) {
        writeIfEmpty(errorText, parseError("ReadSkinTextObjInfo", name));
    }
    return read;
}

bool CSkinManager::ReadSkinBitmapButtonInfoEx(const SkinXPath& path, _tagSkinBitmapButtonData& data,
                                              QString& errorText) const {
    const bool read = ReadControlBase(path, data, nullptr) == ReadResult::Done &&
                      WalkElement(path, [&](std::string_view property, pugi::xml_node node) {
                          QString* image = nullptr;
                          if (property == "text") {
                              return readText(node, data.strText);
                          } else if (property == "tooltip") {
                              return readText(node, data.strToolTip);
                          } else if (property == "nr_file") {
                              image = &data.strNrFile;
                          } else if (property == "dn_file") {
                              image = &data.strDnFile;
                          } else if (property == "ov_file") {
                              image = &data.strOvFile;
                          } else if (property == "sl_file") {
                              image = &data.strSlFile;
                          } else if (property == "ds_file") {
                              image = &data.strDsFile;
                          } else {
                              return true;
                          }
                          QString file;
                          if (!readText(node, file)) {
                              return false;
                          }
                          *image = ImagePath(file);
                          return true;
                      });
    if (!read) {
        writeIfEmpty(errorText, parseError(QStringLiteral("BitmapButton")));
    }
    return read;
}

bool CSkinManager::ReadSkinBitmapButtonInfo(const QString& name, _tagSkinBitmapButtonData& data,
                                            QString& errorText) const {
    if (name.isEmpty() ||
        !ReadSkinBitmapButtonInfoEx(SkinXPath::Element("b_button", name), data, errorText)) {
        errorText = parseError("BitmapButton", name);
        return false;
    }
    return true;
}

namespace {

// Reads an image property into field by the image rule of manager.
template <typename ImagePathOf>
bool readImage(pugi::xml_node property, QString& field, ImagePathOf&& imagePathOf) {
    QString file;
    if (!readText(property, file)) {
        return false;
    }
    field = imagePathOf(file);
    return true;
}

}  // namespace

bool CSkinManager::ReadSkinTabButtonInfo(const QString& name, _tagSkinTabButtonData& data,
                                         QString& errorText) const {
    const auto image = [this](const QString& file) { return ImagePath(file); };
    const SkinXPath path = SkinXPath::Element("t_button", name);
    const bool read = !name.isEmpty() && ReadSkinBitmapButtonInfoEx(path, data, errorText) &&
                      WalkElement(path, [&](std::string_view property, pugi::xml_node node) {
                          if (property == "tab_index") {
                              return readLong(node, data.nTabIndex);
                          } else if (property == "tab_button_order") {
                              return readLong(node, data.nTabButtonOrder);
                          } else if (property == "prev_selected_nr_file") {
                              return readImage(node, data.strPrevSelectedNrFile, image);
                          } else if (property == "prev_selected_ov_file") {
                              return readImage(node, data.strPrevSelectedOvFile, image);
                          } else if (property == "next_selected_nr_file") {
                              return readImage(node, data.strNextSelectedNrFile, image);
                          } else if (property == "next_selected_ov_file") {
                              return readImage(node, data.strNextSelectedOvFile, image);
                          }
                          return true;
                      });
    if (!read) {
        writeIfEmpty(errorText, parseError("TabButton", name));
    }
    return read;
}

bool CSkinManager::ReadSkinSelectBitmapButtonInfo(const QString& name,
                                                  _tagSkinSelectBitmapButtonData& data,
                                                  QString& errorText) const {
    const auto image = [this](const QString& file) { return ImagePath(file); };
    const SkinXPath path = SkinXPath::Element("b_select_button", name);
    const struct {
        const char* property;
        QString* field;
        bool isImage;
    } table[] = {
        {"unselected_text", &data.strText, false},
        {"unselected_tooltip", &data.strToolTip, false},
        {"unselected_nr_file", &data.strNrFile, true},
        {"unselected_dn_file", &data.strDnFile, true},
        {"unselected_ov_file", &data.strOvFile, true},
        {"unselected_sl_file", &data.strSlFile, true},
        {"unselected_ds_file", &data.strDsFile, true},
        {"selected_text", &data.strSelectedText, false},
        {"selected_tooltip", &data.strSelectedToolTip, false},
        {"selected_nr_file", &data.strSelectedNrFile, true},
        {"selected_dn_file", &data.strSelectedDnFile, true},
        {"selected_ov_file", &data.strSelectedOvFile, true},
        {"selected_sl_file", &data.strSelectedSlFile, true},
        {"selected_ds_file", &data.strSelectedDsFile, true},
    };
    const bool read = !name.isEmpty() && ReadControlBase(path, data, nullptr) == ReadResult::Done &&
                      WalkElement(path, [&](std::string_view property, pugi::xml_node node) {
                          for (const auto& entry : table) {
                              if (property == entry.property) {
                                  return entry.isImage ? readImage(node, *entry.field, image)
                                                       : readText(node, *entry.field);
                              }
                          }
                          return true;
                      });
    if (!read) {
        writeIfEmpty(errorText, parseError("SelectBitmapButton", name));
    }
    return read;
}

bool CSkinManager::ReadSkinHyperlinkBitmapButtonInfo(const QString& name,
                                                     _tagSkinHyperlinkBitmapButtonData& data,
                                                     QString& errorText) const {
    const SkinXPath path = SkinXPath::Element("b_hyperlink_button", name);
    QString fontName;
    const bool read =
        !name.isEmpty() && ReadSkinBitmapButtonInfoEx(path, data, errorText) &&
        WalkElement(path,
                    [&](std::string_view property, pugi::xml_node node) {
                        if (property == "text_out_lt") {
                            qint32 x = 0;
                            qint32 y = 0;
                            if (!SkinPropertyWalk::ReadLong(node, "x", x) ||
                                !SkinPropertyWalk::ReadLong(node, "y", y)) {
                                return false;
                            }
                            data.ptTextOutLt = QPoint(x, y);
                        } else if (property == "use_hover_color") {
                            return readBool(node, data.bUseHoverColor);
                        } else if (property == "text_normal_color") {
                            return readColor(node, data.clrTextNormalColor);
                        } else if (property == "text_hover_color") {
                            return readColor(node, data.clrTextHoverColor);
                        } else if (property == "font") {
                            return readText(node, fontName);
                        } else if (property == "hyperlink_underline_type") {
                            QString word;
                            if (!readText(node, word)) {
                                return false;
                            }
                            data.eHyperlinkUnderlineType =
                                word == QLatin1String("hover")    ? HYPERLINK_UNDERLINE_HOVER
                                : word == QLatin1String("always") ? HYPERLINK_UNDERLINE_ALWAYS
                                                                  : HYPERLINK_UNDERLINE_NONE;
                        }
                        return true;
                    }) &&
        ResolveFont(fontName, data.lfFont, nullptr);
    if (!read) {
        writeIfEmpty(errorText, parseError("HyperlinkBitmapButton", name));
    }
    return read;
}

bool CSkinManager::ReadSkinDefaultButtonInfo(const QString& name, _tagSkinDefaultButtonData& data,
                                             QString& errorText) const {
    if (name.isEmpty()) {
        return false;
    }
    data.bHasFont = false;
    const SkinXPath path = SkinXPath::Element("d_button", name);
    QString fontName;
    const bool read =
        ReadControlBase(path, data, nullptr) == ReadResult::Done &&
        WalkElement(path,
                    [&](std::string_view property, pugi::xml_node node) {
                        if (property == "text") {
                            return readText(node, data.strText);
                        } else if (property == "tooltip") {
                            return readText(node, data.strToolTip);
                        } else if (property == "font") {
                            return readText(node, fontName);
                        } else if (property == "use_thema") {
                            return readBool(node, data.bUseThema);
                        } else if (property == "toolbar_style") {
                            return readBool(node, data.bToolbarStyle);
                        } else if (property == "use_toggle") {
                            return readBool(node, data.bUseToggle);
                        } else if (property == "icon") {
                            QString icon;
                            if (!readText(node, icon) ||
                                !SkinPropertyWalk::ReadText(node, "align", data.strIconAlign)) {
                                return false;
                            }
                            data.strIcon = ImagePath(icon);
                        }
                        return true;
                    }) &&
        ResolveFont(fontName, data.lfFont, &data.bHasFont);
    if (!read) {
        writeIfEmpty(errorText, parseError("DefaultButton", name));
    }
    return read;
}

template <typename Data, typename OnProperty>
bool CSkinManager::ReadFontedControl(const char* tag, const char* kind, const QString& name,
                                     Data& data, QString& errorText,
                                     OnProperty&& onOther) const {
    bool read = !name.isEmpty();
    if (read) {
        data.bHasFont = false;
        const SkinXPath path = SkinXPath::Element(tag, name);
        QString fontName;
        read = ReadControlBase(path, data, nullptr) == ReadResult::Done &&
               WalkElement(path,
                           [&](std::string_view property, pugi::xml_node node) {
                               if (property == "font")
                                   return readText(node, fontName);
                               return onOther(property, node);
                           }) &&
               ResolveFont(fontName, data.lfFont, &data.bHasFont);
    }
    if (!read)
        writeIfEmpty(errorText, parseError(kind, name));
    return read;
}

bool CSkinManager::ReadSkinCheckBoxButtonInfo(const QString& name, _tagSkinCheckBoxButtonData& data,
                                              QString& errorText) const {
    return ReadFontedControl("checkbox", "CheckBoxButton", name, data, errorText,
                             [&](std::string_view property, pugi::xml_node node) {
                                 if (property == "text_color")
                                     return readColor(node, data.clrTextColor);
                                 if (property == "background_color")
                                     return readColor(node, data.clrBackgroundColor);
                                 if (property == "tooltip")
                                     return readText(node, data.strToolTip);
                                 return true;
                             });
}

bool CSkinManager::ReadSkinRadioButtonInfo(const QString& name, _tagSkinRadioButtonData& data,
                                           QString& errorText) const {
    return ReadFontedControl("radio", "RadioButton", name, data, errorText,
                             [&](std::string_view property, pugi::xml_node node) {
                                 if (property == "text_color")
                                     return readColor(node, data.clrTextColor);
                                 if (property == "background_color")
                                     return readColor(node, data.clrBackgroundColor);
                                 if (property == "tooltip")
                                     return readText(node, data.strToolTip);
                                 if (property == "transparent")
                                     return readBool(node, data.bTransparent);
                                 return true;
                             });
}

bool CSkinManager::ReadSkinStaticInfo(const QString& name, _tagSkinStaticData& data,
                                      QString& errorText) const {
    return ReadFontedControl("static", "SkinStatic", name, data, errorText,
                             [&](std::string_view property, pugi::xml_node node) {
                                 if (property == "transparent")
                                     return readBool(node, data.bTransparent);
                                 if (property == "text_color")
                                     return readColor(node, data.clrTextColor);
                                 if (property == "background_color")
                                     return readColor(node, data.clrBackgroundColor);
                                 if (property == "align")
                                     return readText(node, data.strAlign);
                                 return true;
                             });
}

bool CSkinManager::ReadSkinHyperLinkInfo(const QString& name, _tagSkinHyperLinkData& data,
                                         QString& errorText) const {
    const SkinXPath path = SkinXPath::Element("link", name);
    const bool read = !name.isEmpty() && ReadControlBase(path, data, nullptr) == ReadResult::Done &&
                      WalkElement(path, [&](std::string_view property, pugi::xml_node node) {
                          if (property == "tooltip") {
                              return readText(node, data.strToolTip);
                          } else if (property == "link_color") {
                              return readColor(node, data.clrLinkColor);
                          } else if (property == "hover_color") {
                              return readColor(node, data.clrHoverColor);
                          } else if (property == "dwon_color") {
                              return readColor(node, data.clrDownColor);
                          } else if (property == "background_color") {
                              // A word in place of a colour means no background.
                              QString text;
                              if (!readText(node, text)) {
                                  return false;
                              }
                              if (!ParseColor(text, data.clrBackgroundColor)) {
                                  data.bTransparent = true;
                              }
                          } else if (property == "under_line") {
                              return readBool(node, data.bUnderLine);
                          } else if (property == "is_link") {
                              return readBool(node, data.bIsLink);
                          }
                          return true;
                      });
    if (!read) {
        writeIfEmpty(errorText, parseError("SkinHyperLink", name));
    }
    return read;
}

bool CSkinManager::ReadSkinFlatSplitterWndInfo(const QString& name,
                                               _tagSkinFlatSplitterWndData& data,
                                               QString& errorText) const {
    const auto image = [this](const QString& file) { return ImagePath(file); };
    const SkinXPath path = SkinXPath::Element("flat_splitter_wnd", name);
    const bool read = !name.isEmpty() && ReadControlBase(path, data, nullptr) == ReadResult::Done &&
                      WalkElement(path, [&](std::string_view property, pugi::xml_node node) {
                          if (property == "is_use_btn_color") {
                              return readBool(node, data.bIsUseBtnColor);
                          } else if (property == "btn_shadow_color") {
                              return readColor(node, data.clrBtnShadowColor);
                          } else if (property == "btn_highlight_color") {
                              return readColor(node, data.clrBtnHighlightColor);
                          } else if (property == "btn_background_color") {
                              return readColor(node, data.clrBtnBackgroundColor);
                          } else if (property == "is_use_bar_image") {
                              return readBool(node, data.bIsUseBarImage);
                          } else if (property == "bar_thickness") {
                              return readLong(node, data.nBarThickness);
                          } else if (property == "bar_horizontal_picture_file") {
                              return readImage(node, data.strBarHorizontalPictureFile, image);
                          } else if (property == "bar_vertical_picture_file") {
                              return readImage(node, data.strBarVerticalPictureFile, image);
                          } else if (property == "is_draw_splitter_border") {
                              return readBool(node, data.bIsDrawSplitterBorder);
                          }
                          return true;
                      });
    if (!read) {
        errorText = parseError("SkinFlatSplitterWnd", name);
    }
    return read;
}

bool CSkinManager::ReadSkinSimpleSplitterWndInfo(const QString& name,
                                                 _tagSkinSimpleSplitterWndData& data,
                                                 QString& errorText) const {
    const auto image = [this](const QString& file) { return ImagePath(file); };
    const SkinXPath path = SkinXPath::Element("simple_splitter_wnd", name);
    const bool read = !name.isEmpty() && ReadControlBase(path, data, nullptr) == ReadResult::Done &&
                      WalkElement(path, [&](std::string_view property, pugi::xml_node node) {
                          if (property == "bar_thickness") {
                              return readLong(node, data.nBarThickness);
                          } else if (property == "bar_horizontal_picture_file") {
                              return readImage(node, data.strBarHorizontalPictureFile, image);
                          } else if (property == "bar_vertical_picture_file") {
                              return readImage(node, data.strBarVerticalPictureFile, image);
                          }
                          return true;
                      });
    if (!read) {
        writeIfEmpty(errorText, parseError("SkinSimpleSplitterWnd", name));
    }
    return read;
}
