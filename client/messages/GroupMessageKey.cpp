#include "client/messages/GroupMessageKey.h"

#include <atomic>

#include <QRandomGenerator>

namespace {

constexpr int kDigitValues = 999;

class SystemKeyDigits final : public GroupMessageKeyDigits {
public:
    int Draw() override { return int(QRandomGenerator::system()->bounded(kDigitValues)); }
};

std::atomic<GroupMessageKeyDigits*> installedDigits{nullptr};

}  // namespace

GroupMessageKeyDigits& groupMessageKeyDigits() {
    static SystemKeyDigits systemDigits;
    GroupMessageKeyDigits* installed = installedDigits.load();
    return installed ? *installed : systemDigits;
}

void setGroupMessageKeyDigits(GroupMessageKeyDigits* digits) {
    installedDigits.store(digits);
}

QString MakeGroupMessageKey(std::int64_t seconds, GroupMessageKeyDigits& digits) {
    const int drawn = digits.Draw();
    return QString::number(seconds) + QStringLiteral("%1").arg(drawn, 3, 10, QLatin1Char('0'));
}
