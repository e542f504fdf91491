#include <optional>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/chat/CEmoticonManager.h"
#include "platform/Clock.h"
#include "platform/IniText.h"

namespace {

struct SetEntry {
    QString image;
    QString shortcut;
    std::optional<QString> date = QStringLiteral("UCS20250101120000");
};

class OwnerSpy : public EmoticonSetOwner {
public:
    void RefreshInputEmoticons() override { ++refreshes; }
    int refreshes = 0;
};

// A built-in folder and a separate custom folder in a temporary folder, as
// when the program folder is not writable.
class EmoticonManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        builtIn_ = root_.filePath(QStringLiteral("program/Emoticons/"));
        custom_ = root_.filePath(QStringLiteral("data/Emoticons/"));
        ASSERT_TRUE(QDir().mkpath(builtIn_));
        ASSERT_TRUE(QDir().mkpath(root_.filePath(QStringLiteral("data"))));
        platform::setClock(&clock_);
    }
    void TearDown() override { platform::setClock(nullptr); }

    static void WritePicture(const QString& path, QRgb colour, QSize size = QSize(19, 19)) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path, "BMP"));
    }

    // Writes a set file: MAX_INDEX (as text, so it may be anything) and one
    // section per entry.
    static void WriteSet(const QString& path, const QString& prefix, const QString& maxIndex,
                         const std::vector<SetEntry>& entries) {
        platform::IniText ini;
        ini.setValue(QStringLiteral("EMOTICON"), QStringLiteral("MAX_INDEX"), maxIndex);
        for (size_t i = 0; i < entries.size(); ++i) {
            const QString section = prefix + QString::number(i + 1);
            ini.setValue(section, QStringLiteral("IMAGE"), entries[i].image);
            ini.setValue(section, QStringLiteral("KEY"), entries[i].shortcut);
            if (entries[i].date)
                ini.setValue(section, QStringLiteral("DATE"), *entries[i].date);
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini.bytes());
    }

    void WriteBuiltIn(const std::vector<SetEntry>& entries) {
        WriteSet(builtIn_ + "config.ini", QStringLiteral("EMOTICON"),
                 QString::number(entries.size()), entries);
    }

    void WriteCustom(const std::vector<SetEntry>& entries) {
        QDir().mkpath(custom_);
        WriteSet(custom_ + "config_c.ini", QStringLiteral("EMOTICON_C"),
                 QString::number(entries.size()), entries);
    }

    platform::IniText SavedCustomSet() const {
        QFile file(custom_ + "config_c.ini");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return platform::IniText(file.readAll());
    }

    QString SavedValue(const QString& section, const QString& key) const {
        return SavedCustomSet().value(section, key).value_or(QStringLiteral("<missing>"));
    }

    int Load() { return manager_.Load(builtIn_, custom_); }

    // A picture outside both folders, to be added.
    QString Source(const QString& name, QRgb colour) {
        const QString folder = root_.filePath(QStringLiteral("pick"));
        QDir().mkpath(folder);
        const QString path = folder + u'/' + name;
        WritePicture(path, colour);
        return path;
    }

    QStringList Keys() const {
        QStringList keys;
        for (const _tagEmoticonInfo& entry : manager_.Entries())
            keys << entry.key;
        return keys;
    }

    QTemporaryDir root_;
    QString builtIn_;
    QString custom_;
    platform::ManualClock clock_{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))};
    CEmoticonManager manager_;
};

TEST_F(EmoticonManagerTest, AMissingPictureLeavesAHoleThatKeepsItsKey) {
    WritePicture(builtIn_ + "a.bmp", qRgb(255, 0, 0));
    WritePicture(builtIn_ + "c.bmp", qRgb(0, 0, 255), QSize(20, 15));
    WriteBuiltIn({{"a.bmp", ":)"}, {"b.bmp", ":("}, {"c.bmp", ":D"}});

    EXPECT_EQ(Load(), 0);
    EXPECT_EQ(Keys(), (QStringList{"EMOTICON1", "EMOTICON2", "EMOTICON3"}));
    const _tagEmoticonInfo& hole = manager_.Entries()[1];
    EXPECT_TRUE(hole.bitmap.isNull());
    EXPECT_TRUE(hole.imageFile.isEmpty() && hole.shortcut.isEmpty() && hole.dateStamp.isEmpty());
    EXPECT_FALSE(hole.animated);

    EXPECT_EQ(manager_.GetImageCount(), 2);
    EXPECT_FALSE(manager_.HasImage("EMOTICON2"));
    EXPECT_TRUE(manager_.HasImage("EMOTICON3"));
    EXPECT_EQ(manager_.GetShortcut("EMOTICON2"), "");
    EXPECT_EQ(manager_.FindEmoticonByShortcut(":("), "");

    const auto first = manager_.GetEmoticonAt(0);
    const auto second = manager_.GetEmoticonAt(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->key, "EMOTICON1");
    EXPECT_EQ(second->key, "EMOTICON3");
    EXPECT_EQ(QSize(second->width, second->height), QSize(20, 15));
    EXPECT_EQ(second->bitmap.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_FALSE(manager_.GetEmoticonAt(2));
    EXPECT_FALSE(manager_.GetEmoticonAt(-1));

    QStringList shortcuts{"kept"};
    manager_.GetShortcutList(shortcuts);
    EXPECT_EQ(shortcuts, (QStringList{"kept", ":)", ":D"}));
    EXPECT_EQ(manager_.GetImagePath("EMOTICON3"), builtIn_ + "c.bmp");
    EXPECT_FALSE(manager_.IsCustomEmoticon("EMOTICON3"));
}

TEST_F(EmoticonManagerTest, MissingSetFilesGiveNoEntriesAndTheCustomFolderIsMade) {
    EXPECT_EQ(Load(), 0);
    EXPECT_TRUE(manager_.Entries().empty());
    EXPECT_EQ(manager_.GetImageCount(), 0);
    EXPECT_TRUE(QFileInfo(custom_).isDir());
}

TEST_F(EmoticonManagerTest, NumbersAreNeverGivenTwice) {
    WriteCustom({});
    OwnerSpy owner;
    manager_.SetOwnerView(&owner);
    ASSERT_EQ(Load(), 0);

    ASSERT_TRUE(manager_.AddCustomEmoticon("(a)", Source("a.bmp", qRgb(1, 2, 3))));
    ASSERT_TRUE(manager_.AddCustomEmoticon("(b)", Source("b.bmp", qRgb(4, 5, 6))));
    EXPECT_EQ(manager_.FindEmoticonByShortcut("(a)"), "EMOTICON_C1");
    EXPECT_EQ(manager_.FindEmoticonByShortcut("(b)"), "EMOTICON_C2");

    manager_.DeleteEmoticon("EMOTICON_C1");
    EXPECT_FALSE(QFile::exists(custom_ + "a.bmp"));
    ASSERT_TRUE(manager_.AddCustomEmoticon("(c)", Source("c.bmp", qRgb(7, 8, 9))));
    EXPECT_EQ(manager_.FindEmoticonByShortcut("(c)"), "EMOTICON_C3");
    EXPECT_EQ(owner.refreshes, 4);
    EXPECT_EQ(manager_.GetImageCount(), 2);

    EXPECT_EQ(SavedValue("EMOTICON", "MAX_INDEX"), "3");
    for (const char* key : {"IMAGE", "KEY", "DATE"})
        EXPECT_EQ(SavedValue("EMOTICON_C1", key), "") << key;
    EXPECT_EQ(SavedValue("EMOTICON_C2", "IMAGE"), "b.bmp");
    EXPECT_EQ(SavedValue("EMOTICON_C2", "KEY"), "(b)");
    EXPECT_EQ(SavedValue("EMOTICON_C3", "IMAGE"), "c.bmp");
    EXPECT_EQ(SavedValue("EMOTICON_C3", "DATE"), "UCS20260304050607");

    // What was saved is what the next chat window loads.
    CEmoticonManager reloaded;
    EXPECT_EQ(reloaded.Load(builtIn_, custom_), 3);
    EXPECT_EQ(reloaded.GetImageCount(), 2);
    EXPECT_FALSE(reloaded.HasImage("EMOTICON_C1"));
    EXPECT_EQ(reloaded.GetBitmap("EMOTICON_C3").pixel(0, 0), qRgb(7, 8, 9));
    EXPECT_TRUE(reloaded.IsCustomEmoticon("EMOTICON_C2"));
    EXPECT_EQ(reloaded.GetImagePath("EMOTICON_C2"), custom_ + "b.bmp");
}

TEST_F(EmoticonManagerTest, ACopyNeverOverwritesAPictureOfTheSameName) {
    Load();
    ASSERT_TRUE(manager_.AddCustomEmoticon("(1)", Source("smile.bmp", qRgb(10, 0, 0))));
    ASSERT_TRUE(manager_.AddCustomEmoticon("(2)", Source("smile.bmp", qRgb(20, 0, 0))));
    ASSERT_TRUE(manager_.AddCustomEmoticon("(3)", Source("smile.bmp", qRgb(30, 0, 0))));

    EXPECT_EQ(SavedValue("EMOTICON_C1", "IMAGE"), "smile.bmp");
    EXPECT_EQ(SavedValue("EMOTICON_C2", "IMAGE"), "1_smile.bmp");
    EXPECT_EQ(SavedValue("EMOTICON_C3", "IMAGE"), "2_smile.bmp");
    QImage first(custom_ + "smile.bmp");
    QImage second(custom_ + "1_smile.bmp");
    EXPECT_EQ(first.pixel(0, 0), qRgb(10, 0, 0));
    EXPECT_EQ(second.pixel(0, 0), qRgb(20, 0, 0));
}

TEST_F(EmoticonManagerTest, AddingAKnownShortcutReplacesThePictureUnderTheSameKey) {
    Load();
    ASSERT_TRUE(manager_.AddCustomEmoticon("(a)", Source("old.bmp", qRgb(1, 1, 1))));
    clock_.advance(61 * 1000);
    ASSERT_TRUE(manager_.AddCustomEmoticon("(a)", Source("new.bmp", qRgb(2, 2, 2))));

    EXPECT_EQ(manager_.Entries().size(), 1u);
    EXPECT_EQ(manager_.GetImageCount(), 1);
    EXPECT_EQ(manager_.CustomMaxIndex(), 1);
    EXPECT_EQ(manager_.GetBitmap("EMOTICON_C1").pixel(0, 0), qRgb(2, 2, 2));
    EXPECT_EQ(SavedValue("EMOTICON", "MAX_INDEX"), "1");
    EXPECT_EQ(SavedValue("EMOTICON_C1", "IMAGE"), "new.bmp");
    EXPECT_EQ(SavedValue("EMOTICON_C1", "DATE"), "UCS20260304050708");
    EXPECT_TRUE(QFile::exists(custom_ + "old.bmp"));
}

TEST_F(EmoticonManagerTest, BuiltInEmoticonsCannotBeDeletedOrReplaced) {
    WritePicture(builtIn_ + "a.bmp", qRgb(255, 0, 0));
    WriteBuiltIn({{"a.bmp", ":)"}});
    OwnerSpy owner;
    manager_.SetOwnerView(&owner);
    Load();

    manager_.DeleteEmoticon("EMOTICON1");
    EXPECT_FALSE(manager_.AddCustomEmoticon(":)", Source("x.bmp", qRgb(0, 1, 0))));
    EXPECT_TRUE(QFile::exists(builtIn_ + "a.bmp"));
    EXPECT_TRUE(manager_.HasImage("EMOTICON1"));
    EXPECT_EQ(manager_.GetImageCount(), 1);
    EXPECT_FALSE(QFile::exists(custom_ + "config_c.ini"));
    EXPECT_EQ(owner.refreshes, 0);
}

TEST_F(EmoticonManagerTest, FailedAddsChangeNothing) {
    Load();
    const QString text = root_.filePath(QStringLiteral("pick/notes.bmp"));
    QDir().mkpath(root_.filePath(QStringLiteral("pick")));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    EXPECT_FALSE(manager_.AddCustomEmoticon("(x)", root_.filePath(QStringLiteral("none.bmp"))));
    EXPECT_FALSE(manager_.AddCustomEmoticon("(x)", text));
    // Shortcuts the set file could not keep.
    const QString picture = Source("ok.bmp", qRgb(1, 1, 1));
    EXPECT_FALSE(manager_.AddCustomEmoticon("a\nb", picture));
    EXPECT_FALSE(manager_.AddCustomEmoticon(QString::fromUtf8("\xF0\x9F\x98\x80"), picture));
    EXPECT_FALSE(QFile::exists(custom_ + "ok.bmp"));
    EXPECT_TRUE(manager_.Entries().empty());
    EXPECT_EQ(manager_.CustomMaxIndex(), 0);
    EXPECT_FALSE(QFile::exists(custom_ + "config_c.ini"));
}

TEST_F(EmoticonManagerTest, AnAnimatedEmoticonShowsItsBitmapAndInsertsTheGif) {
    WritePicture(builtIn_ + "wave.bmp", qRgb(9, 9, 9));
    QFile gif(builtIn_ + "wave.gif");
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.write("GIF89a");
    gif.close();
    WriteBuiltIn({{"wave.gif", "(wave)"}, {"jump.GIF", "(jump)"}});
    Load();

    EXPECT_TRUE(manager_.IsAnimatedEmoticon("EMOTICON1"));
    EXPECT_EQ(manager_.GetImagePath("EMOTICON1"), builtIn_ + "wave.gif");
    EXPECT_EQ(manager_.GetBitmap("EMOTICON1").pixel(0, 0), qRgb(9, 9, 9));
    // No "jump.bmp" beside it: a hole.
    EXPECT_FALSE(manager_.HasImage("EMOTICON2"));
    EXPECT_FALSE(manager_.IsAnimatedEmoticon("EMOTICON2"));
    EXPECT_EQ(manager_.GetImageCount(), 1);
}

TEST_F(EmoticonManagerTest, AnEmptyShortcutIsDrawnButNeverFound) {
    WritePicture(builtIn_ + "a.bmp", qRgb(255, 0, 0));
    WriteBuiltIn({{"a.bmp", ""}, {"missing.bmp", "(m)"}});
    Load();

    EXPECT_EQ(manager_.GetImageCount(), 1);
    ASSERT_TRUE(manager_.GetEmoticonAt(0));
    EXPECT_EQ(manager_.GetEmoticonAt(0)->key, "EMOTICON1");
    EXPECT_TRUE(manager_.HasImage("EMOTICON1"));
    EXPECT_EQ(manager_.FindEmoticonByShortcut(""), "");
    EXPECT_TRUE(manager_.GetBitmap("EMOTICON1").isNull());
    EXPECT_EQ(manager_.GetImagePath("EMOTICON1"), "");
    QStringList shortcuts;
    manager_.GetShortcutList(shortcuts);
    EXPECT_EQ(shortcuts, QStringList{""});

    // The empty shortcut belongs to a built-in emoticon now, so it cannot
    // be added; the hole is not taken over either.
    EXPECT_FALSE(manager_.AddCustomEmoticon("", Source("b.bmp", qRgb(0, 0, 1))));
    EXPECT_FALSE(manager_.HasImage("EMOTICON2"));
    EXPECT_EQ(manager_.GetImageCount(), 1);
}

TEST_F(EmoticonManagerTest, ReplacingNeverRevivesADeletedNumber) {
    Load();
    ASSERT_TRUE(manager_.AddCustomEmoticon("(a)", Source("a.bmp", qRgb(1, 0, 0))));
    manager_.DeleteEmoticon("EMOTICON_C1");
    ASSERT_TRUE(manager_.AddCustomEmoticon("", Source("b.bmp", qRgb(2, 0, 0))));
    EXPECT_FALSE(manager_.HasImage("EMOTICON_C1"));
    EXPECT_TRUE(manager_.HasImage("EMOTICON_C2"));
    EXPECT_EQ(manager_.GetImageCount(), 1);
    // Deleting the hole again changes nothing.
    manager_.DeleteEmoticon("EMOTICON_C1");
    EXPECT_EQ(manager_.GetImageCount(), 1);
}

TEST_F(EmoticonManagerTest, ShortcutsMatchExactly) {
    WritePicture(builtIn_ + "a.bmp", qRgb(255, 0, 0));
    WritePicture(builtIn_ + "b.bmp", qRgb(0, 255, 0));
    WriteBuiltIn({{"a.bmp", ":P"}, {"b.bmp", QString::fromUtf8("ㅠㅠ")}});
    Load();

    EXPECT_EQ(manager_.FindEmoticonByShortcut(":P"), "EMOTICON1");
    EXPECT_EQ(manager_.FindEmoticonByShortcut(":p"), "");
    EXPECT_EQ(manager_.FindEmoticonByShortcut(":P "), "");
    EXPECT_TRUE(manager_.IsShortcutRegistered(":P"));
    EXPECT_FALSE(manager_.IsShortcutRegistered(":p"));
    EXPECT_EQ(manager_.FindEmoticonByShortcut(QString::fromUtf8("ㅠㅠ")), "EMOTICON2");
    EXPECT_EQ(manager_.GetBitmap("emoticon1"), QImage());

    // A custom emoticon may take the other case.
    ASSERT_TRUE(manager_.AddCustomEmoticon(":p", Source("c.bmp", qRgb(0, 0, 255))));
    EXPECT_EQ(manager_.FindEmoticonByShortcut(":p"), "EMOTICON_C1");
}

TEST_F(EmoticonManagerTest, AMissingDateIsStampedAtLoadAndSavedLater) {
    QDir().mkpath(custom_);
    WritePicture(custom_ + "a.bmp", qRgb(1, 1, 1));
    WritePicture(custom_ + "b.bmp", qRgb(2, 2, 2));
    WriteCustom({{"a.bmp", "(a)", std::nullopt}, {"b.bmp", "(b)", QString()}});
    ASSERT_EQ(Load(), 2);
    EXPECT_EQ(manager_.Entries()[0].dateStamp, "UCS202603040506071");
    EXPECT_EQ(manager_.Entries()[1].dateStamp, "UCS202603040506072");

    ASSERT_TRUE(manager_.AddCustomEmoticon("(c)", Source("c.bmp", qRgb(3, 3, 3))));
    EXPECT_EQ(SavedValue("EMOTICON_C1", "DATE"), "UCS202603040506071");
    EXPECT_EQ(SavedValue("EMOTICON_C2", "DATE"), "UCS202603040506072");
    EXPECT_TRUE(
        QRegularExpression("^UCS\\d{14}$").match(SavedValue("EMOTICON_C3", "DATE")).hasMatch());
}

TEST_F(EmoticonManagerTest, OneFolderServesBothSets) {
    WritePicture(builtIn_ + "a.bmp", qRgb(1, 1, 1));
    WriteBuiltIn({{"a.bmp", ":)"}});
    EXPECT_EQ(manager_.Load(builtIn_, builtIn_), 0);
    ASSERT_TRUE(manager_.AddCustomEmoticon("(b)", Source("a.bmp", qRgb(2, 2, 2))));
    EXPECT_TRUE(QFile::exists(builtIn_ + "config_c.ini"));
    EXPECT_EQ(manager_.GetImagePath("EMOTICON_C1"), builtIn_ + "1_a.bmp");
    EXPECT_EQ(manager_.GetBitmap("EMOTICON1").pixel(0, 0), qRgb(1, 1, 1));
    EXPECT_EQ(Keys(), (QStringList{"EMOTICON1", "EMOTICON_C1"}));
}

// Set files are outside input: a count or a name in them must not make the
// loader walk without end, read outside the set's folder, or make a delete
// remove a file elsewhere.
TEST_F(EmoticonManagerTest, HostileSetFilesAreContained) {
    WritePicture(root_.filePath(QStringLiteral("outside.bmp")), qRgb(5, 5, 5));
    WritePicture(root_.filePath(QStringLiteral("data/victim.bmp")), qRgb(6, 6, 6));
    QDir().mkpath(builtIn_ + "sub");
    WritePicture(builtIn_ + "sub/in.bmp", qRgb(7, 7, 7));
    WriteSet(builtIn_ + "config.ini", "EMOTICON", "2000000000",
             {{"../../outside.bmp", "(1)"},
              {root_.filePath(QStringLiteral("outside.bmp")), "(2)"},
              {"sub/in.bmp", "(3)"},
              {"sub\\in.bmp", "(4)"},
              {"..", "(5)"},
              {".", "(6)"}});
    QDir().mkpath(custom_);
    WriteSet(custom_ + "config_c.ini", "EMOTICON_C", "-7", {{"../victim.bmp", "(v)"}});

    EXPECT_EQ(Load(), 0);
    EXPECT_EQ(manager_.Entries().size(), size_t{CEmoticonManager::kMaxSetIndex});
    EXPECT_EQ(manager_.GetImageCount(), 0);
    EXPECT_EQ(manager_.Entries().back().key, "EMOTICON10000");

    WriteSet(custom_ + "config_c.ini", "EMOTICON_C", "1", {{"../victim.bmp", "(v)"}});
    CEmoticonManager custom;
    EXPECT_EQ(custom.Load(root_.filePath(QStringLiteral("none/")), custom_), 1);
    EXPECT_FALSE(custom.HasImage("EMOTICON_C1"));
    custom.DeleteEmoticon("EMOTICON_C1");
    EXPECT_TRUE(QFile::exists(root_.filePath(QStringLiteral("data/victim.bmp"))));
}

// The set that ships beside the program.
TEST(ShippedEmoticonSetTest, EveryBuiltInEmoticonHasAPictureAndTheGifMoves) {
    CEmoticonManager manager;
    manager.Load();
    const QString folder = manager.BuiltInFolder();
    ASSERT_TRUE(QFile::exists(folder + "config.ini")) << qPrintable(folder);
    QFile file(folder + "config.ini");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const platform::IniText ini(file.readAll());
    const int count = ini.value("EMOTICON", "MAX_INDEX").value_or("0").toInt();
    EXPECT_GE(count, 12);

    int builtIn = 0;
    int animated = 0;
    QStringList shortcuts;
    for (const _tagEmoticonInfo& entry : manager.Entries()) {
        if (entry.custom)
            continue;
        ++builtIn;
        SCOPED_TRACE(qPrintable(entry.key));
        EXPECT_FALSE(entry.bitmap.isNull());
        EXPECT_FALSE(entry.shortcut.isEmpty());
        shortcuts << entry.shortcut;
        if (!entry.animated)
            continue;
        ++animated;
        QImageReader reader(manager.GetImagePath(entry.key));
        EXPECT_TRUE(reader.supportsAnimation());
        EXPECT_GT(reader.imageCount(), 1);
        for (int frame = 0; frame < reader.imageCount(); ++frame) {
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << frame;
            EXPECT_EQ(image.size(), entry.bitmap.size());
        }
    }
    EXPECT_EQ(builtIn, count);
    EXPECT_EQ(animated, 1);
    // The input replaces the first shortcut of the list that occurs in the
    // text, so a shortcut that holds an earlier one could never be typed.
    for (qsizetype later = 0; later < shortcuts.size(); ++later) {
        for (qsizetype earlier = 0; earlier < later; ++earlier)
            EXPECT_FALSE(shortcuts[later].contains(shortcuts[earlier]))
                << qPrintable(shortcuts[later]) << " holds " << qPrintable(shortcuts[earlier]);
    }
}

}  // namespace
