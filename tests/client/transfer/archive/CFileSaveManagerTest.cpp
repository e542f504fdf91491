#include <atomic>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/transfer/archive/CFileSaveManager.h"
#include "tests/client/transfer/archive/FileSaveRecorder.h"
#include "tests/client/transfer/archive/FileSaveTestFiles.h"

namespace {

using namespace file_save_test;

const QString kCancelledText = QStringLiteral("사용자에 의해 작업이 취소되었습니다.");
const QString kSourceShortText =
    QStringLiteral("원본 데이터 파일의 크기가 지정된 크기보다 작습니다.");

class CFileSaveManagerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(recorder_.handle());
    }
    QString path(const char* name) const { return folder_.filePath(QString::fromUtf8(name)); }
    QString makeSource(const char* name, qint64 size, int seed = 0) {
        const QString file = path(name);
        EXPECT_TRUE(writeBytes(file, patternBytes(size, seed)));
        return file;
    }
    // Runs the list to its end.
    void save(const QList<FileSaveItem>& items) {
        CFileSaveManager manager(items);
        ASSERT_TRUE(manager.Start(recorder_.handle()));
        ASSERT_TRUE(recorder_.waitForEnd());
    }
    int progressPositions() const {
        int count = 0;
        for (const SaveEvent& event : recorder_.progress())
            count += event.code == kFileSaveProgressPosition ? 1 : 0;
        return count;
    }

    QTemporaryDir folder_;
    FileSaveRecorder recorder_;
};

struct Stretch {
    qint64 sourceSize;
    qint64 offset;
    qint64 length;
    int blocks;
};

class CFileSaveStretch : public CFileSaveManagerTest,
                         public testing::WithParamInterface<Stretch> {};

TEST_P(CFileSaveStretch, CopiesExactlyTheStretchInBlocks) {
    const Stretch stretch = GetParam();
    const QString source = makeSource("Item.md", stretch.sourceSize);
    const QString target = path("saved.bin");
    // A longer file there before is replaced, not written over in part.
    ASSERT_TRUE(writeBytes(target, QByteArray(stretch.length + 5000, 'o')));
    save({{false, source, stretch.offset, stretch.length, target}});

    EXPECT_EQ(recorder_.last().code, kFileSaveDone);
    EXPECT_EQ(recorder_.last().text, QString());
    EXPECT_EQ(readBytes(target),
              patternBytes(stretch.sourceSize).mid(stretch.offset, stretch.length));
    EXPECT_EQ(progressPositions(), stretch.blocks + 1);  // and the final 100
    EXPECT_EQ(namesIn(folder_.path()), QStringList({"Item.md", "saved.bin"}));
}

INSTANTIATE_TEST_SUITE_P(Stretches, CFileSaveStretch,
                         testing::Values(Stretch{10000, 0, 10000, 3}, Stretch{10000, 17, 1, 1},
                                         Stretch{10000, 100, 4096, 1}, Stretch{10000, 100, 4097, 2},
                                         Stretch{10000, 5000, 5000, 2}, Stretch{8192, 0, 8192, 2}));

TEST_F(CFileSaveManagerTest, CopiesAStretchPastTwoGibibytes) {
    const QString source = path("Large.md");
    const qint64 offset = (qint64(1) << 31) + 4000;
    const QByteArray marker = patternBytes(9000, 7);
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        if (!file.resize(offset + 20000))
            GTEST_SKIP() << "the filesystem holds no sparse file of this size";
        ASSERT_TRUE(file.seek(offset));
        ASSERT_EQ(file.write(marker), marker.size());
    }
    const QString target = path("saved.bin");
    save({{false, source, offset, marker.size(), target}});
    EXPECT_EQ(recorder_.last().code, kFileSaveDone);
    EXPECT_EQ(readBytes(target), marker);
}

TEST_F(CFileSaveManagerTest, ReportsStatusAndProgressOfEachRequest) {
    const QString first = makeSource("One.md", 4096);
    const QString second = makeSource("Two.md", 4096, 3);
    save({{false, first, 0, 4096, path("one.bin")}, {true, second, 0, 4096, path("two.bin")}});

    QStringList texts;
    for (const SaveEvent& event : recorder_.statuses())
        texts << QString::number(event.code) + QLatin1Char(':') + event.text;
    EXPECT_EQ(texts, QStringList({
                         QStringLiteral("3:파일을 저장중입니다.( 1 / 2 )"),
                         QStringLiteral("3:파일을 저장중입니다.( 2 / 2 )"),
                         QStringLiteral("3:복호화 작업을 진행중입니다. 잠시만 기다려 주세요!"),
                         QStringLiteral("4:"),
                     }));
    QList<std::intptr_t> progress;
    for (const SaveEvent& event : recorder_.progress())
        progress << std::intptr_t(event.code) * 1000 + event.value;
    EXPECT_EQ(progress, QList<std::intptr_t>({1100, 2050, 2100, 2100}));
    EXPECT_EQ(readBytes(path("two.bin")), patternBytes(4096, 3));
}

struct Refusal {
    const char* name;
    bool withItems;
    qint64 secondLength;
    QString text;
};

class CFileSaveRefusal : public CFileSaveManagerTest,
                         public testing::WithParamInterface<Refusal> {};

TEST_P(CFileSaveRefusal, RefusesBeforeTouchingAnyFile) {
    const QString source = makeSource("Item.md", 100);
    QList<FileSaveItem> items;
    if (GetParam().withItems)
        items = {{false, source, 0, 50, path("first.bin")},
                 {false, source, 0, GetParam().secondLength, path("second.bin")}};
    save(items);
    ASSERT_EQ(recorder_.statuses().size(), 1);
    EXPECT_EQ(recorder_.last().code, kFileSaveRefused);
    EXPECT_EQ(recorder_.last().text, GetParam().text);
    EXPECT_TRUE(recorder_.progress().isEmpty());
    EXPECT_EQ(namesIn(folder_.path()), QStringList({"Item.md"}));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, CFileSaveRefusal,
    testing::Values(
        Refusal{"NoRequest", false, 0,
                QStringLiteral("저장할 파일에 대한 정보가 존재하지 않습니다.")},
        Refusal{"ZeroLength", true, 0, QStringLiteral("파일 저장 정보가 올바르지 않습니다.")},
        Refusal{"NegativeLength", true, -3, QStringLiteral("파일 저장 정보가 올바르지 않습니다.")}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(CFileSaveManagerTest, RefusesATargetThatIsTheSourceInOtherCase) {
    const QString source = makeSource("Item.md", 100);
    save({{false, source, 0, 50, path("ITEM.md")}});
    EXPECT_EQ(recorder_.last().code, kFileSaveRefused);
    EXPECT_EQ(readBytes(source), patternBytes(100));
}

struct Failure {
    const char* name;
    // The third request of three, given the folder and a good source.
    std::function<FileSaveItem(const QString& folder, const QString& source)> third;
    QString text;
};

class CFileSaveFailure : public CFileSaveManagerTest,
                         public testing::WithParamInterface<Failure> {};

TEST_P(CFileSaveFailure, RemovesEveryTargetWrittenAndKeepsWhatWasThere) {
    const QString source = makeSource("Item.md", 9000);
    const QString kept = path("kept.bin");
    ASSERT_TRUE(writeBytes(kept, "what the user had"));
    save({{false, source, 0, 9000, kept},
          {false, source, 10, 5000, path("new.bin")},
          GetParam().third(folder_.path(), source)});

    EXPECT_EQ(recorder_.last().code, kFileSaveStopped);
    EXPECT_EQ(recorder_.last().text, GetParam().text);
    EXPECT_EQ(readBytes(kept), QByteArray("what the user had"));
    EXPECT_FALSE(QFile::exists(path("new.bin")));
    QStringList left = namesIn(folder_.path());
    left.removeAll(QStringLiteral("short.md"));
    EXPECT_EQ(left, QStringList({"Item.md", "kept.bin"}));
    EXPECT_EQ(recorder_.progress().last().value, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CFileSaveFailure,
    testing::Values(
        Failure{
            "SourceTooShort",
            [](const QString& folder, const QString&) {
                const QString shortSource = folder + QStringLiteral("/short.md");
                writeBytes(shortSource, QByteArray(100, 's'));
                return FileSaveItem{false, shortSource, 50, 51, folder + QStringLiteral("/c.bin")};
            },
            kSourceShortText},
        Failure{"SourceUnreadable",
                [](const QString& folder, const QString&) {
                    QDir(folder).mkdir(QStringLiteral("short.md"));
                    return FileSaveItem{false, folder + QStringLiteral("/short.md"), 0, 1,
                                        folder + QStringLiteral("/c.bin")};
                },
                QStringLiteral("원본 데이터 파일을 읽어들일 수 없습니다.")},
        Failure{
            "TargetFolderMissing",
            [](const QString& folder, const QString& source) {
                return FileSaveItem{false, source, 0, 10, folder + QStringLiteral("/none/c.bin")};
            },
            QStringLiteral("저장 파일 생성이 실패하였습니다.")}),
    [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

// The last target cannot take its file when the copies are done (a folder
// took its name meanwhile): the targets renamed before it get back what they
// held, or go when they were new.
TEST_F(CFileSaveManagerTest, FailingToPutTheLastTargetInPlaceRestoresTheEarlierOnes) {
    const QString source = makeSource("Item.md", 9000);
    const QString kept = path("kept.bin");
    const QString again = path("again.bin");
    ASSERT_TRUE(writeBytes(kept, "what the user had"));
    ASSERT_TRUE(writeBytes(again, "held before"));
    recorder_.onStatus = [&](const SaveEvent& event) {
        if (event.text == QStringLiteral("파일을 저장중입니다.( 4 / 4 )"))
            QDir(folder_.path()).mkdir(QStringLiteral("late.bin"));
    };
    save({{false, source, 0, 9000, kept},
          {false, source, 10, 5000, path("new.bin")},
          {false, source, 20, 30, again},
          {false, source, 0, 100, path("late.bin")}});

    EXPECT_EQ(recorder_.last().code, kFileSaveStopped);
    EXPECT_FALSE(recorder_.last().text.isEmpty());
    EXPECT_EQ(readBytes(kept), QByteArray("what the user had"));
    EXPECT_EQ(readBytes(again), QByteArray("held before"));
    EXPECT_FALSE(QFile::exists(path("new.bin")));
    EXPECT_EQ(namesIn(folder_.path()), QStringList({"Item.md", "again.bin", "kept.bin"}));
}

// The same target twice: the later request wins, and a failure after both
// puts back what the target held before either.
TEST_F(CFileSaveManagerTest, TargetNamedTwiceGetsBackItsOldBytesOnFailure) {
    const QString source = makeSource("Item.md", 9000);
    const QString twice = path("twice.bin");
    ASSERT_TRUE(writeBytes(twice, "the first bytes"));
    recorder_.onStatus = [&](const SaveEvent& event) {
        if (event.text == QStringLiteral("파일을 저장중입니다.( 3 / 3 )"))
            QDir(folder_.path()).mkdir(QStringLiteral("late.bin"));
    };
    save({{false, source, 0, 9000, twice},
          {false, source, 10, 50, twice},
          {false, source, 0, 100, path("late.bin")}});

    EXPECT_EQ(recorder_.last().code, kFileSaveStopped);
    EXPECT_EQ(readBytes(twice), QByteArray("the first bytes"));
    EXPECT_EQ(namesIn(folder_.path()), QStringList({"Item.md", "twice.bin"}));
}

// A target that is a link to a file: the file gets the bytes and the link
// stays; on failure the file gets its old bytes back.
class CFileSaveLinkedTarget : public CFileSaveManagerTest,
                              public testing::WithParamInterface<bool> {};

TEST_P(CFileSaveLinkedTarget, WritesThroughTheLink) {
    const bool fail = GetParam();
    const QString source = makeSource("Item.md", 9000);
    const QString link = path("link.bin");
    ASSERT_TRUE(writeBytes(path("other.bin"), "linked bytes"));
    ASSERT_TRUE(QFile::link(path("other.bin"), link));
    QList<FileSaveItem> items{{false, source, 10, 50, link}};
    if (fail) {
        recorder_.onStatus = [&](const SaveEvent& event) {
            if (event.text == QStringLiteral("파일을 저장중입니다.( 2 / 2 )"))
                QDir(folder_.path()).mkdir(QStringLiteral("late.bin"));
        };
        items.append({false, source, 0, 100, path("late.bin")});
    }
    save(items);

    EXPECT_EQ(recorder_.last().code, fail ? kFileSaveStopped : kFileSaveDone);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(path("other.bin")),
              fail ? QByteArray("linked bytes") : patternBytes(9000).mid(10, 50));
    EXPECT_EQ(namesIn(folder_.path()), QStringList({"Item.md", "link.bin", "other.bin"}));
}

INSTANTIATE_TEST_SUITE_P(Runs, CFileSaveLinkedTarget, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "LaterFailure" : "Saved");
                         });

TEST_F(CFileSaveManagerTest, TargetNamedTwiceHoldsTheLaterStretch) {
    const QString source = makeSource("Item.md", 9000);
    const QString twice = path("twice.bin");
    save({{false, source, 0, 9000, twice}, {false, source, 10, 50, twice}});

    EXPECT_EQ(recorder_.last().code, kFileSaveDone);
    EXPECT_EQ(readBytes(twice), patternBytes(9000).mid(10, 50));
    EXPECT_EQ(namesIn(folder_.path()), QStringList({"Item.md", "twice.bin"}));
}

TEST_F(CFileSaveManagerTest, CancelDuringTheSecondRequestRemovesBothTargets) {
    const QString source = makeSource("Item.md", 20000);
    const QString kept = path("kept.bin");
    ASSERT_TRUE(writeBytes(kept, "old"));
    CFileSaveManager manager(
        {{false, source, 0, 20000, kept}, {false, source, 0, 20000, path("second.bin")}});
    recorder_.onStatus = [&](const SaveEvent& event) {
        if (event.text == QStringLiteral("파일을 저장중입니다.( 2 / 2 )"))
            manager.RequestCancel();
    };
    ASSERT_TRUE(manager.Start(recorder_.handle()));
    ASSERT_TRUE(recorder_.waitForEnd());

    EXPECT_EQ(recorder_.last().code, kFileSaveStopped);
    EXPECT_EQ(recorder_.last().text, kCancelledText);
    EXPECT_EQ(readBytes(kept), QByteArray("old"));
    EXPECT_EQ(namesIn(folder_.path()), QStringList({"Item.md", "kept.bin"}));
    // Nothing of the second request was copied after the cancel.
    EXPECT_EQ(progressPositions(), 5 + 1);
}

TEST_F(CFileSaveManagerTest, RefusesASecondStartWhileRunningAndStartsAgainAfterwards) {
    const QString source = makeSource("Item.md", 100);
    CFileSaveManager manager({{false, source, 0, 100, path("saved.bin")}});
    std::optional<bool> secondStart;
    bool runningDuringRun = false;
    recorder_.onStatus = [&](const SaveEvent& event) {
        if (event.code == kFileSaveStatus && !secondStart) {
            runningDuringRun = manager.IsRunning();
            secondStart = manager.Start(recorder_.handle());
        }
    };
    ASSERT_TRUE(manager.Start(recorder_.handle()));
    ASSERT_TRUE(recorder_.waitForEnd());
    EXPECT_TRUE(runningDuringRun);
    ASSERT_TRUE(secondStart.has_value());
    EXPECT_FALSE(*secondStart);
    EXPECT_EQ(recorder_.statuses()[1].code, kFileSaveAlreadyRunning);
    EXPECT_EQ(recorder_.statuses()[1].text,
              QStringLiteral("이전에 시작된 파일 저장 작업이 진행중입니다."));
    EXPECT_EQ(recorder_.last().code, kFileSaveDone);

    ASSERT_TRUE(platform::test::pollUntil([&] { return !manager.IsRunning(); }));
    recorder_.events.clear();
    recorder_.onStatus = nullptr;
    ASSERT_TRUE(manager.Start(recorder_.handle()));
    ASSERT_TRUE(recorder_.waitForEnd());
    EXPECT_EQ(recorder_.last().code, kFileSaveDone);
}

TEST_F(CFileSaveManagerTest, DestroyingTheManagerStopsTheWorkerAndRemovesItsFile) {
    const QString source = path("Large.md");
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(64) << 20));
    }
    {
        CFileSaveManager manager({{false, source, 0, qint64(64) << 20, path("saved.bin")}});
        // The worker waits for a window that never shows; only the cancel
        // of the destructor lets it go before the copy.
        ASSERT_TRUE(manager.Start(platform::WindowHandle(), [] { return false; }));
    }
    EXPECT_EQ(namesIn(folder_.path()), QStringList({"Large.md"}));
}

TEST_F(CFileSaveManagerTest, WaitsForTheWindowToShowBeforeTheFirstReport) {
    const QString source = makeSource("Item.md", 100);
    CFileSaveManager manager({{false, source, 0, 100, path("saved.bin")}});
    std::atomic<int> looks{0};
    int looksAtFirstReport = -1;
    recorder_.onMessage = [&] {
        if (looksAtFirstReport < 0)
            looksAtFirstReport = looks;
    };
    ASSERT_TRUE(manager.Start(recorder_.handle(), [&] { return ++looks >= 3; }));
    ASSERT_TRUE(recorder_.waitForEnd());
    EXPECT_EQ(looks, 3);
    EXPECT_EQ(looksAtFirstReport, 3);
    EXPECT_EQ(recorder_.events.first().message, kFileSaveProgressMessage);
    EXPECT_EQ(recorder_.last().code, kFileSaveDone);
}

}  // namespace
