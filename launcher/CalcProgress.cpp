#include "launcher/CalcProgress.h"

#include "launcher/CLauncherInfoXML.h"

int CalcProgress(int count, int index, std::uint32_t total, std::uint32_t done) {
    return CalcProgress(CLauncherInfoXML::Instance().GetProgressWidth(), count, index, total, done);
}

int CalcProgress(int progressWidth, int count, int index, std::uint32_t total, std::uint32_t done) {
    if (count <= 0)
        return 0;
    const double segment = static_cast<double>(progressWidth) / count;
    if (total < done)
        return static_cast<int>(segment * (index + 1));
    // Nothing announced and nothing arrived yet: the segment's start.
    if (total == 0)
        return static_cast<int>(segment * index);
    const double filled = static_cast<int>(segment / total * done);
    return static_cast<int>(filled + segment * index);
}
