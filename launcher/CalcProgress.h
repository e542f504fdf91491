#pragma once
// The length of Launcher's progress bar in pixels: each of `count` actions
// owns an equal segment of the bar, and the action `index` (0-based) has
// filled its segment by `done` of `total` bytes. With done above total (as
// unsigned 32-bit numbers) the segment is full; CalcProgress(count, index,
// 100, 100) fills it. Before any byte of a reply with no announced length
// (0 of 0) the segment is still empty.
// Stateless; thread-safe.

#include <cstdint>

// With the progress width of CLauncherInfoXML::Instance().
int CalcProgress(int count, int index, std::uint32_t total, std::uint32_t done);
// With the given full length of the bar.
int CalcProgress(std::int32_t progressWidth, int count, int index, std::uint32_t total,
                 std::uint32_t done);
