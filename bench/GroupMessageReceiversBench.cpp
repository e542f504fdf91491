// A group message's receiver list: 5,000 receivers (users and departments,
// every fifth a department) added under the replace rule, each add looking
// for an earlier entry of its kind and id, and the receiver field's text
// rebuilt from the list. Beside it the same names appended to a plain
// vector and joined with ";": the floor of keeping names in order. A third
// run adds the same receivers through the directory, as the window does.

#include <vector>

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include "client/messages/GroupMessageReceiverList.h"
#include "core/CDBEmulator.h"

namespace {

constexpr int kReceivers = 5000;

std::vector<_tagGroupMessageReceiver> receivers() {
    std::vector<_tagGroupMessageReceiver> out;
    out.reserve(kReceivers);
    for (int index = 0; index < kReceivers; ++index) {
        const bool department = index % 5 == 0;
        out.push_back(
            {department ? _tagGroupMessageReceiver::kDepartment : _tagGroupMessageReceiver::kUser,
             QStringLiteral("id%1").arg(index), QStringLiteral("이름%1").arg(index),
             std::uint8_t(department ? index % 2 : 0)});
    }
    return out;
}

void BM_ReceiverListAddAndText(benchmark::State& state) {
    const std::vector<_tagGroupMessageReceiver> input = receivers();
    for (auto _ : state) {
        GroupMessageReceiverList list;
        for (const _tagGroupMessageReceiver& receiver : input)
            list.Add(receiver);
        QString text = list.ReceiverText();
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * kReceivers);
}
BENCHMARK(BM_ReceiverListAddAndText)->Unit(benchmark::kMicrosecond);

void BM_PlainVectorAppendAndJoin(benchmark::State& state) {
    const std::vector<_tagGroupMessageReceiver> input = receivers();
    for (auto _ : state) {
        QStringList names;
        for (const _tagGroupMessageReceiver& receiver : input)
            names.append(receiver.name);
        QString text = names.join(u';');
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * kReceivers);
}
BENCHMARK(BM_PlainVectorAppendAndJoin)->Unit(benchmark::kMicrosecond);

void BM_ReceiverListAddFromDirectory(benchmark::State& state) {
    const std::vector<_tagGroupMessageReceiver> input = receivers();
    CDBEmulator& directory = CDBEmulator::Instance();
    directory.Clear();
    for (const _tagGroupMessageReceiver& receiver : input)
        directory.AddOrganization(receiver.id, QStringLiteral("0"), QString(),
                                  receiver.kind == _tagGroupMessageReceiver::kUser
                                      ? QStringLiteral("1")
                                      : QStringLiteral("6"),
                                  receiver.name + QStringLiteral("#과장"));
    for (auto _ : state) {
        GroupMessageReceiverList list;
        for (const _tagGroupMessageReceiver& receiver : input) {
            if (receiver.kind == _tagGroupMessageReceiver::kUser)
                AddGroupMessageReceiver(list, receiver.id, QString(), 0);
            else
                AddGroupMessageReceiver(list, QString(), receiver.id, receiver.withSubDepartments);
        }
        QString text = list.ReceiverText();
        benchmark::DoNotOptimize(text);
    }
    directory.Clear();
    state.SetItemsProcessed(state.iterations() * kReceivers);
}
BENCHMARK(BM_ReceiverListAddFromDirectory)->Unit(benchmark::kMicrosecond);

}  // namespace
