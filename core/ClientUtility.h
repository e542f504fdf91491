#pragma once
// Small stateless helpers that several of the client's windows share:
// counting and wrapping characters, fitting a picture into a rectangle, the
// byte streams with which the rich edits load and save their contents, the
// mail clients the desktop knows, emptying a folder and the local address.
// Reentrant; thread-safe (the registry store is).

#include <cstdint>
#include <span>

#include <QByteArray>
#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>

#include "platform/RegistryStore.h"

class QIODevice;

// Alignments of FitRectKeepAspect; any other value centres.
inline constexpr int kFitAlignRightTop = 1;
inline constexpr int kFitAlignLeftTop = -1;
inline constexpr int kFitAlignCentre = 0;

// What a stream callback answers: 0 lets the rich edit go on.
inline constexpr std::uint32_t kEditStreamContinue = 0;
inline constexpr std::uint32_t kEditStreamWriteFailed = 1;

// Longest registry value the mail client lookups read, in code page 949
// bytes with the closing zero.
inline constexpr qsizetype kMailCommandBufferBytes = 2048;

// The number of characters: a Korean syllable counts once, and so does a
// character outside the basic plane (a surrogate pair).
int GetCharCount(const QString& text);

// The text cut into lines of charsPerLine characters (a surrogate pair is
// never split) joined with "\r\n". A count below 1 leaves the text whole.
QString WrapTextByChars(const QString& text, int charsPerLine);

// A picture of the given size scaled into bounds keeping its aspect: a
// smaller picture grows to the bounds' width, a larger one shrinks to fit,
// then it is placed by alignment (kFitAlign...). A size without area (a
// picture that did not load) gives a 0 x 0 rectangle placed the same way.
QRect FitRectKeepAspect(QSize size, const QRect& bounds, int alignment);

// Saving a rich edit's contents: writes the block to the file; done = the
// bytes written. kEditStreamWriteFailed when the file took less than all.
std::uint32_t EditStreamOutToFile(QIODevice& file, std::span<const char> block, qint64& done);
// Loading a rich edit's contents: moves up to buffer.size() bytes from the
// front of text into the buffer; done = the bytes moved (0 once text is
// empty).
std::uint32_t EditStreamInFromText(QByteArray& text, std::span<char> buffer, qint64& done);
// Saving into memory: appends the block to text; done = its size.
std::uint32_t EditStreamOutToText(QByteArray& text, std::span<const char> block, qint64& done);

// The command of a mail client's "open" or "mailto" verb, as the desktop
// lists it under the machine's mail clients in the registry store; empty
// when absent, when the value does not fit kMailCommandBufferBytes, or when
// the name is not one key's name.
QString GetMailClientOpenCommand(const QString& clientName, const platform::RegistryStore& store =
                                                                platform::RegistryStore::user());
QString GetMailClientMailtoCommand(const QString& clientName, const platform::RegistryStore& store =
                                                                  platform::RegistryStore::user());
// Each mail client's name with its open command (the name itself when the
// command cannot be read).
QMap<QString, QString> ListMailClients(
    const platform::RegistryStore& store = platform::RegistryStore::user());

// Deletes every file, link and sub folder below folder, keeping the folder.
// Read-only sub folders are made writable first, so their contents can go.
// A symbolic link is removed itself; nothing it points to is touched. False
// when folder is not a folder or something could not be deleted (the rest
// is still deleted).
bool DeleteFolderContents(const QString& folder);

// The first address of the local host name as dotted text, an IPv4 address
// before any other; empty when the name does not resolve.
QString GetLocalIpAddress();
