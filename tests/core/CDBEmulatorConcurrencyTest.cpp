// The directory's four locks under the load of a login: the socket thread
// stores thousands of rows while the packet worker applies changes and the
// user-interface thread reads every kind of list. No reader may see a
// half-written entry, and every thread must finish.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/CDBEmulator.h"
#include "tests/core/DirectoryTestSupport.h"
#include "tests/platform/TestThreads.h"

namespace {

using directorytest::DirectoryFixture;

constexpr int kRows = 20000;
constexpr int kUsers = 400;
constexpr int kDepartments = 20;

QString userId(int n) {
    return QStringLiteral("user%1").arg(n % kUsers);
}

QString departmentId(int n) {
    return QStringLiteral("dept%1").arg(n % kDepartments);
}

// The name and the sort order always change together; a reader that sees
// one without the other saw a torn entry.
bool consistent(const _tagTreeData& entry) {
    return entry.strName == QStringLiteral("Name ") + entry.strSortOrder;
}

class DirectoryConcurrency : public DirectoryFixture {
protected:
    void SetUp() override {
        DirectoryFixture::SetUp();
        link.connected = false;  // no fetch waits here; the fetch has its own tests
        for (int d = 0; d < kDepartments; ++d)
            directory.AddOrganization(departmentId(d), "0", "", "6", "Department", "1");
    }

    template <typename Work>
    void startThread(Work work) {
        threads.emplace_back([this, work] {
            work();
            ++finished;
        });
    }

    void joinAll() {
        const bool allFinished = platform::test::pollUntil(
            [this] { return finished.load() == static_cast<int>(threads.size()); });
        EXPECT_TRUE(allFinished) << "a thread of the directory is stuck";
        for (std::thread& thread : threads)
            platform::test::joinFinished(thread, allFinished);
    }

    std::vector<std::thread> threads;
    std::atomic<int> finished{0};
    std::atomic<bool> writersDone{false};
    std::atomic<int> tornEntries{0};
    std::atomic<int> misplacedChildren{0};
    std::atomic<long> reads{0};
};

TEST_F(DirectoryConcurrency, ReadersSeeWholeEntriesWhileRowsArrive) {
    std::atomic<int> writers{2};
    // The socket thread: organisation rows, favourites and my-folder rows.
    startThread([&] {
        for (int k = 0; k < kRows; ++k) {
            const QString sort = QString::number(k);
            directory.AddOrganization(userId(k), departmentId(k), "10.0.0." + sort, "1",
                                      "Name " + sort, sort, QStringLiteral("1%1").arg(k % 10),
                                      "nick" + sort);
            if (k % 7 == 0)
                directory.AddFavorite(userId(k + 1), "F1", "", "1", "Fav", "");
            if (k % 11 == 0)
                directory.RemoveFavorite(userId(k + 1));
            if (k % 13 == 0)
                directory.AddMyFolder(userId(k), "High", "Mine", "1");
            if (k % 17 == 0)
                directory.AddConfigurationInfo(QStringLiteral("KEY%1:%2").arg(k % 5).arg(k));
        }
        --writers;
    });
    // The packet worker: presence, phone, nickname, moves and renames.
    startThread([&] {
        for (int k = 0; k < kRows; ++k) {
            const QString id = userId(k * 7);
            directory.SetUserState(id, k % 6, QString::number(k % 2));
            directory.SetPhoneState(id, k % 5);
            directory.SetNickName(id, "worker" + QString::number(k));
            if (k % 3 == 0) {
                const QString sort = QString::number(kRows + k);
                directory.ModifyOrganization(id, departmentId(k + 3), "Name " + sort, sort);
            }
            if (k % 19 == 0)
                directory.ModifyFavorite(id, "", "Renamed", "");
            if (k % 23 == 0)
                directory.RemoveMyFolderEntry(id, "High");
        }
        --writers;
    });
    // User-interface threads: single entries, children, searches, folders.
    for (int reader = 0; reader < 2; ++reader) {
        startThread([&, reader] {
            int k = reader;
            while (writers.load() > 0) {
                _tagTreeData entry;
                if (directory.GetUserInfoAtOrganization(userId(k), entry) && !consistent(entry))
                    ++tornEntries;
                const QString department = departmentId(k);
                std::vector<_tagTreeData> children;
                int users = 0;
                directory.GetChildren(department, children, users);
                for (const _tagTreeData& child : children) {
                    if (child.strParentID != department)
                        ++misplacedChildren;
                    if (!consistent(child))
                        ++tornEntries;
                }
                std::vector<_tagTreeData> found;
                directory.SearchOrganization(k % 3, k % 3 == 1 ? "Department" : "Name 1", found);
                for (const _tagTreeData& hit : found) {
                    if (!consistent(hit))
                        ++tornEntries;
                }
                std::vector<_tagTreeData> rows;
                directory.GetMyFolderItems("High", rows);
                directory.GetFavoriteItems("F1", rows);
                directory.GetConfigurationInfo(QStringLiteral("KEY%1").arg(k % 5));
                ++reads;
                k += 3;
            }
        });
    }
    joinAll();
    EXPECT_EQ(tornEntries.load(), 0);
    EXPECT_EQ(misplacedChildren.load(), 0);
    EXPECT_GT(reads.load(), 0);

    // Every user ended where its last change put it, in exactly one list.
    int listed = 0;
    for (int d = 0; d < kDepartments; ++d) {
        std::vector<_tagTreeData> children;
        directory.GetChildUsers(departmentId(d), children);
        for (const _tagTreeData& child : children) {
            EXPECT_EQ(directory.GetParentId(child.strID), departmentId(d));
            EXPECT_TRUE(consistent(child));
        }
        listed += static_cast<int>(children.size());
    }
    EXPECT_EQ(listed, kUsers);
}

// A few entries rewritten again and again while readers copy them.
TEST_F(DirectoryConcurrency, CopiesOfEntriesUnderRewriteAreWhole) {
    constexpr int kHotUsers = 4;
    std::atomic<bool> writing{true};
    for (int n = 0; n < kHotUsers; ++n)
        directory.AddOrganization(userId(n), departmentId(n), "", "1", "Name x", "x");
    startThread([&] {
        for (int k = 0; k < kRows * 5; ++k) {
            const QString sort = QString::number(k);
            if (k % 2 == 0) {
                directory.AddOrganization(userId(k % kHotUsers), departmentId(k), "", "1",
                                          "Name " + sort, sort);
            } else {
                directory.ModifyOrganization(userId(k % kHotUsers), departmentId(k), "Name " + sort,
                                             sort);
            }
        }
        writing = false;
    });
    for (int reader = 0; reader < 3; ++reader) {
        startThread([&, reader] {
            for (int k = reader; writing.load(); ++k) {
                _tagTreeData entry;
                if (directory.GetUserInfoAtOrganization(userId(k % kHotUsers), entry) &&
                    !consistent(entry))
                    ++tornEntries;
                if (directory.GetUserName(userId(k % kHotUsers)).isEmpty())
                    ++tornEntries;
                ++reads;
            }
        });
    }
    joinAll();
    EXPECT_EQ(tornEntries.load(), 0);
    EXPECT_GT(reads.load(), 0);
}

}  // namespace
