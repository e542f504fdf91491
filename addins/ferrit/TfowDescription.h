#pragma once
// The file list handed to the control: entries joined by "::", each entry
// "name:size:sequence". Empty entries and entries whose field count is not
// three are skipped (an empty last field is not counted). Numbers read as
// the C run-time reads decimals: leading blanks, an optional sign for the
// sequence index, digits up to the first other character, 0 without digits;
// values out of range stay at the nearest limit.

#include <cstdint>
#include <vector>

#include <QString>

struct TfowDescriptionEntry {
    QString fileName;
    std::uint64_t size = 0;
    int sequenceIndex = 0;
};

std::vector<TfowDescriptionEntry> ParseTfowDescription(const QString& description);

// The decimal readers of the description, exposed for their own tests.
std::uint64_t ReadTfowUnsigned(const QString& text);
int ReadTfowSigned(const QString& text);
