#pragma once
// Folder and file names built from user ids and other outside texts. A user
// id names its own folder or file in a shared folder; an id such as "..",
// "../other" or "a/b" must never reach a path outside that folder. The name
// is the text itself whenever it is already a plain name; otherwise the
// characters that would make it leave its folder are written as "%XX"
// (the byte in hex), and so is "%" itself, so two different texts never
// share one name.
// Stateless; thread-safe.

#include <QString>

// The text as one plain name: no "/", no NUL, never "." or "..". An empty
// text stays empty (the caller decides what an empty name means).
QString PlainName(const QString& text);
