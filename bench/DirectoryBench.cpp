// The directory on an organisation of 100,000 users in 5,000 departments:
// the time of the queries the trees and the search view make, the time to
// store the login download, and the memory the organisation takes per user
// beyond its texts (heap bytes from the allocator, and resident bytes).

#include <cstdio>
#include <malloc.h>
#include <random>
#include <unistd.h>

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include "core/CDBEmulator.h"

namespace {

constexpr int kDepartments = 5000;
constexpr int kUsers = 100000;
constexpr int kTopDepartments = 50;
constexpr int kSubDepartments = 10;

const char16_t kFamilyNames[] = u"김이박최정강조윤장임한오서신권황안송류홍";
const char16_t kSyllables[] = u"민준서연지우하윤도현수아예준시우주원하은지호유진";
const char* const kPositions[] = {"사원", "주임", "대리", "과장", "차장", "부장"};

QString departmentId(int n) {
    return QStringLiteral("D%1").arg(n, 5, 10, QLatin1Char('0'));
}

QString userId(int n) {
    return QStringLiteral("user%1").arg(n, 6, 10, QLatin1Char('0'));
}

// A department hangs below the top or below an earlier department, so the
// tree is several levels deep.
QString departmentParent(int n) {
    return n < kTopDepartments ? QStringLiteral("0")
                               : departmentId((n - kTopDepartments) / kSubDepartments);
}

QString personName(std::mt19937& random) {
    const int families = static_cast<int>(std::size(kFamilyNames)) - 1;
    const int syllables = static_cast<int>(std::size(kSyllables)) - 1;
    QString name(QChar(kFamilyNames[random() % families]));
    name += QChar(kSyllables[random() % syllables]);
    name += QChar(kSyllables[random() % syllables]);
    return name;
}

struct OrganisationRows {
    struct Row {
        QString id, parent, address, state, name, sortOrder, phone, nickName;
    };
    std::vector<Row> rows;
    qint64 textBytes = 0;  // the UTF-16 bytes of the texts an entry keeps
};

const OrganisationRows& Rows() {
    static const OrganisationRows made = [] {
        OrganisationRows result;
        std::mt19937 random(20261227);
        for (int d = 0; d < kDepartments; ++d) {
            result.rows.push_back({departmentId(d), departmentParent(d), QString(), "6",
                                   QStringLiteral("부서%1#본부").arg(d), QString::number(d),
                                   QString(), QString()});
        }
        for (int u = 0; u < kUsers; ++u) {
            const QString name = personName(random) + u'#' +
                                 QString::fromUtf8(kPositions[random() % std::size(kPositions)]) +
                                 QStringLiteral("#내선 %1").arg(1000 + u % 9000);
            result.rows.push_back(
                {userId(u), departmentId(u % kDepartments),
                 QStringLiteral("10.%1.%2.%3").arg(u / 65536).arg((u / 256) % 256).arg(u % 256),
                 QString::number(random() % 6), name, QString::number(u), "01",
                 u % 10 == 0 ? QStringLiteral("별명%1").arg(u) : QString()});
        }
        for (const OrganisationRows::Row& row : result.rows) {
            result.textBytes += 2 * (row.id.size() + row.parent.size() + row.address.size() +
                                     row.name.size() + row.sortOrder.size() + row.nickName.size());
        }
        return result;
    }();
    return made;
}

void Store(const OrganisationRows& rows) {
    CDBEmulator& directory = CDBEmulator::Instance();
    for (const OrganisationRows::Row& row : rows.rows) {
        directory.AddOrganization(row.id, row.parent, row.address, row.state, row.name,
                                  row.sortOrder, row.phone, row.nickName);
    }
}

std::size_t HeapInUse() {
    malloc_trim(0);
    return mallinfo2().uordblks;
}

std::size_t ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Builds the organisation once (the query benchmarks use it) and reports
// what it costs per user beyond the text bytes it holds (UTF-16, as the
// entries keep them).
void DirectoryMemoryPerUser(benchmark::State& state) {
    const OrganisationRows& rows = Rows();
    CDBEmulator& directory = CDBEmulator::Instance();
    for (auto _ : state) {
        directory.Clear();
        const std::size_t heapBefore = HeapInUse();
        const std::size_t residentBefore = ResidentBytes();
        Store(rows);
        const double heap = static_cast<double>(HeapInUse() - heapBefore);
        const double resident = static_cast<double>(ResidentBytes() - residentBefore);
        // Per user: the departments' share counts as overhead of the users.
        const double users = kUsers;
        const double text = static_cast<double>(rows.textBytes);
        state.counters["text_bytes_per_user"] = text / users;
        state.counters["heap_beyond_text_per_user"] = (heap - text) / users;
        state.counters["resident_beyond_text_per_user"] = (resident - text) / users;
    }
}

void EnsureOrganisation() {
    if (!CDBEmulator::Instance().HasEntry(userId(kUsers - 1)))
        Store(Rows());
}

void DirectoryStoreLoginDownload(benchmark::State& state) {
    const OrganisationRows& rows = Rows();
    for (auto _ : state) {
        CDBEmulator::Instance().Clear();
        Store(rows);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows.rows.size()));
}

void DirectoryChildrenOfDepartment(benchmark::State& state) {
    EnsureOrganisation();
    CDBEmulator& directory = CDBEmulator::Instance();
    std::mt19937 random(1);
    std::size_t entries = 0;
    for (auto _ : state) {
        std::vector<_tagTreeData> children;
        int users = 0;
        directory.GetChildren(departmentId(random() % kDepartments), children, users);
        entries += children.size();
        benchmark::DoNotOptimize(children.data());
    }
    state.counters["entries_per_query"] =
        static_cast<double>(entries) / static_cast<double>(state.iterations());
}

void DirectoryChildDepartmentsOfTop(benchmark::State& state) {
    EnsureOrganisation();
    CDBEmulator& directory = CDBEmulator::Instance();
    for (auto _ : state) {
        std::vector<_tagTreeData> departments;
        directory.GetChildDepartments(QStringLiteral("0"), departments);
        benchmark::DoNotOptimize(departments.data());
    }
}

void DirectoryUserById(benchmark::State& state) {
    EnsureOrganisation();
    CDBEmulator& directory = CDBEmulator::Instance();
    std::mt19937 random(2);
    for (auto _ : state) {
        _tagTreeData user;
        benchmark::DoNotOptimize(
            directory.GetUserInfoAtOrganization(userId(random() % kUsers), user));
    }
}

// kind 0 by a name, 1 by a department name, 2 by an id.
void DirectorySearch(benchmark::State& state, int kind, QString text) {
    EnsureOrganisation();
    CDBEmulator& directory = CDBEmulator::Instance();
    std::size_t hits = 0;
    for (auto _ : state) {
        std::vector<_tagTreeData> found;
        directory.SearchOrganization(kind, text, found);
        hits += found.size();
    }
    state.counters["hits_per_query"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(DirectoryMemoryPerUser)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectoryStoreLoginDownload)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectoryChildrenOfDepartment)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectoryChildDepartmentsOfTop)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectoryUserById)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DirectorySearch, UserNameFullName, 0, QStringLiteral("김민준"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DirectorySearch, UserNameRarePart, 0, QStringLiteral("없는이름"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DirectorySearch, DepartmentName, 1, QStringLiteral("부서123"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DirectorySearch, UserId, 2, QStringLiteral("USER0999"))
    ->Unit(benchmark::kMicrosecond);
