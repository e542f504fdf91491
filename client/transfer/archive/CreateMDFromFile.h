#pragma once
// Opens an archive item as the object of its kind, chosen by the file's
// extension (any case). The object is returned even when its file did not
// load (see IsLoaded); null for an extension no kind owns. The caller owns
// the object. control, when given, receives the item's rich text.

#include <QString>

class IMD;
class QTextEdit;

IMD* CreateMDFromFile(const QString& path, QTextEdit* control);
