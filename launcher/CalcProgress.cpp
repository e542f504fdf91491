#include "launcher/CalcProgress.h"

#include "launcher/CLauncherInfoXML.h"

int CalcProgress(int count, int index, std::uint32_t total, std::uint32_t done) {
    return CalcProgress(CLauncherInfoXML::Instance().GetProgressWidth(), count, index, total, done);
}

int CalcProgress(std::int32_t progressWidth, int count, int index, std::uint32_t total,
                 std::uint32_t done) {
    if (count <= 0)
        return 0;
    const double segment = static_cast<double>(progressWidth) / count;
    if (total < done)
        return static_cast<int>(segment * (index + 1));
    // 0 of 0 would divide by zero: the segment has not begun.
    const double filled = total == 0 ? 0.0 : static_cast<int>(segment / total * done);
    return static_cast<int>(filled + segment * index);
}
