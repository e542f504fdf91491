#pragma once
// A file size as the control shows it: whole kilobytes with "," between
// groups of three digits, "1KB" below 1024 bytes.

#include <cstdint>

#include <QString>

QString TfowSizeText(std::uint64_t bytes);
