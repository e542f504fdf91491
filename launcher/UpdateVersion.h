#pragma once
// Whether a listed version brings something newer than the one recorded.
// Stateless; thread-safe.

#include <QString>

// Both versions are split at "." (empty pieces between dots count, a
// trailing empty piece does not). A different number of pieces means an
// update. Otherwise the pieces are compared as decimal numbers (an optional
// sign and the leading digits, of any length; no digits reads as 0) from the
// first: an update is needed only when the listed version is the greater, so
// a recorded version equal to or newer than the listed one is kept.
[[nodiscard]] bool IsUpdateNeeded(const QString& recordedVersion, const QString& listedVersion);
