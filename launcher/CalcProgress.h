#pragma once
// How many pixels of the progress bar an update action's progress fills.
// Each of `count` actions owns an equal segment of the bar; action `index`
// (from 0) with `done` of `total` bytes fills its own segment in that
// proportion on top of the segments before it. A `done` beyond `total` (a
// length the server did not announce reads as 0) fills the whole segment.
// Stateless; thread-safe.

#include <cstdint>

// With the progress width of "Launcher.xml".
int CalcProgress(int count, int index, std::uint32_t total, std::uint32_t done);
// With a progress width of the caller's.
int CalcProgress(int progressWidth, int count, int index, std::uint32_t total, std::uint32_t done);
