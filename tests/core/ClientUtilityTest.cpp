#include <array>
#include <climits>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/ClientUtility.h"
#include "platform/RegistryStore.h"

using platform::RegistryRoot;
using platform::RegistryStore;

namespace {

struct FitCase {
    const char* what;
    QSize size;
    QRect bounds;
    int alignment;
    QRect expected;
};

TEST(ClientUtility, FitRectKeepAspectScalesAndPlaces) {
    const QRect square(0, 0, 200, 200);
    const QRect offset(10, 20, 200, 100);
    const FitCase cases[] = {
        {"smaller grows to the width, centred", {100, 50}, square, 0, {0, 50, 200, 100}},
        {"wider shrinks to the width, left top", {400, 100}, square, -1, {0, 0, 200, 50}},
        {"taller shrinks to the height, width truncated, right top",
         {100, 300},
         square,
         1,
         {134, 0, 66, 200}},
        {"any other alignment centres", {400, 100}, square, 7, {0, 75, 200, 50}},
        {"grown too tall comes back to the height", {50, 80}, offset, 0, {79, 20, 62, 100}},
        {"width already exact keeps its size", {200, 120}, square, 0, {0, 40, 200, 120}},
        {"exact fit", {200, 200}, square, 1, {0, 0, 200, 200}},
        {"right edge of offset bounds", {100, 100}, offset, 1, {110, 20, 100, 100}},
        {"odd free space halves down", {199, 199}, QRect(0, 0, 200, 201), 0, {0, 0, 200, 200}},
        {"empty size centred", {0, 0}, square, 0, {100, 100, 0, 0}},
        {"empty size left top", {0, 0}, offset, -1, {10, 20, 0, 0}},
        {"empty size right top", {0, 0}, offset, 1, {210, 20, 0, 0}},
        {"no width is empty", {0, 50}, square, -1, {0, 0, 0, 0}},
        {"no height is empty", {50, 0}, square, 1, {200, 0, 0, 0}},
        {"empty bounds", {100, 50}, QRect(5, 5, 0, 0), 0, {5, 5, 0, 0}},
        {"huge picture into huge bounds",
         {INT_MAX, INT_MAX / 2},
         QRect(0, 0, 1000000, 1000000),
         -1,
         {0, 0, 1000000, 499999}},
        {"thin picture grows past int before it shrinks",
         {1, 2000000000},
         QRect(0, 0, 2000000000, 2000000001),
         -1,
         {0, 0, 1, 2000000001}},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(FitRectKeepAspect(c.size, c.bounds, c.alignment), c.expected) << c.what;
}

TEST(ClientUtility, CharCountCountsCharactersNotUnits) {
    EXPECT_EQ(GetCharCount(QStringLiteral("한글ab자")), 5);
    EXPECT_EQ(GetCharCount(QString()), 0);
    // A character outside the basic plane, then a lone low surrogate.
    EXPECT_EQ(GetCharCount(QString::fromUcs4(U"\U0001F600가")), 2);
    EXPECT_EQ(GetCharCount(QString(QChar(0xDC00)) + u'a'), 2);
}

TEST(ClientUtility, WrapTextByCharsCutsLinesOfCharacters) {
    struct Case {
        QString text;
        int perLine;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("가나다라마"), 2, QStringLiteral("가나\r\n다라\r\n마")},
        {QStringLiteral("가a나b"), 2, QStringLiteral("가a\r\n나b")},
        {QStringLiteral("가나다"), 3, QStringLiteral("가나다")},
        {QStringLiteral("가나다"), 5, QStringLiteral("가나다")},
        {QString::fromUcs4(U"\U0001F600\U0001F601x"), 1,
         QString::fromUcs4(U"\U0001F600\r\n\U0001F601\r\nx")},
        {QString(), 3, QString()},
        {QStringLiteral("가나"), 0, QStringLiteral("가나")},
        {QStringLiteral("가나"), -2, QStringLiteral("가나")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapTextByChars(c.text, c.perLine), c.expected) << c.text.toStdString();
}

TEST(ClientUtility, InFromTextDeliversBufferSizedPiecesFromTheFront) {
    QByteArray text("0123456789");
    std::array<char, 4> buffer{};
    const char* expected[] = {"0123", "4567", "89", ""};
    for (const char* piece : expected) {
        qint64 done = -1;
        EXPECT_EQ(EditStreamInFromText(text, buffer, done), kEditStreamContinue);
        ASSERT_EQ(done, static_cast<qint64>(qstrlen(piece)));
        EXPECT_EQ(QByteArray(buffer.data(), done), QByteArray(piece));
    }
    EXPECT_TRUE(text.isEmpty());
}

TEST(ClientUtility, InFromTextOfExactlyTheBufferSizeEmptiesTheText) {
    QByteArray text("abcd");
    std::array<char, 4> buffer{};
    qint64 done = 0;
    EditStreamInFromText(text, buffer, done);
    EXPECT_EQ(done, 4);
    EXPECT_TRUE(text.isEmpty());
}

TEST(ClientUtility, OutToTextAppendsEveryBlock) {
    QByteArray text("{\\rtf1");
    const QByteArray blocks[] = {QByteArray(" \xC7\xD1", 3), QByteArray("\0}", 2), QByteArray()};
    for (const QByteArray& block : blocks) {
        qint64 done = -1;
        EXPECT_EQ(EditStreamOutToText(text, block, done), kEditStreamContinue);
        EXPECT_EQ(done, block.size());
    }
    EXPECT_EQ(text, QByteArray("{\\rtf1 \xC7\xD1\0}", 11));
}

TEST(ClientUtility, OutToFileWritesEveryBlock) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("saved.rtf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray blocks[] = {QByteArray("{\\rtf1 "), QByteArray("\xC7\xD1}")};
    for (const QByteArray& block : blocks) {
        qint64 done = -1;
        EXPECT_EQ(EditStreamOutToFile(file, block, done), kEditStreamContinue);
        EXPECT_EQ(done, block.size());
    }
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{\\rtf1 \xC7\xD1}"));
}

TEST(ClientUtility, OutToFileThatCannotBeWrittenStopsTheStream) {
    QBuffer readOnly;
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    qint64 done = -1;
    EXPECT_EQ(EditStreamOutToFile(readOnly, QByteArray("abc"), done), kEditStreamWriteFailed);
    EXPECT_EQ(done, 0);
}

class MailClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    void setDefault(const QString& key, const QString& value) {
        ASSERT_TRUE(store_.setValue(RegistryRoot::LocalMachine, key,
                                    platform::kRegistryDefaultValueName, value));
    }

    QTemporaryDir dir_;
    RegistryStore store_{dir_.filePath(QStringLiteral("registry.ini"))};
};

const QString kMail = QStringLiteral("SOFTWARE\\Clients\\Mail\\");

TEST_F(MailClientTest, CommandsComeFromTheClientsVerbKeys) {
    setDefault(kMail + QStringLiteral("Thunderbird\\shell\\open\\command"),
               QStringLiteral("\"/usr/bin/thunderbird\" -mail"));
    setDefault(kMail + QStringLiteral("Thunderbird\\Protocols\\mailto\\shell\\open\\command"),
               QStringLiteral("\"/usr/bin/thunderbird\" -compose \"%1\""));
    setDefault(kMail + QStringLiteral("메일\\shell\\open\\command"), QStringLiteral("메일 열기"));
    // A named value of the key is not its default value.
    ASSERT_TRUE(store_.setValue(RegistryRoot::LocalMachine,
                                kMail + QStringLiteral("Other\\shell\\open\\command"),
                                QStringLiteral("Name"), QStringLiteral("x")));

    EXPECT_EQ(GetMailClientOpenCommand(QStringLiteral("thunderbird"), store_),
              QStringLiteral("\"/usr/bin/thunderbird\" -mail"));
    EXPECT_EQ(GetMailClientMailtoCommand(QStringLiteral("Thunderbird"), store_),
              QStringLiteral("\"/usr/bin/thunderbird\" -compose \"%1\""));
    EXPECT_EQ(GetMailClientOpenCommand(QStringLiteral("메일"), store_),
              QStringLiteral("메일 열기"));
    EXPECT_EQ(GetMailClientMailtoCommand(QStringLiteral("메일"), store_), QString());
    EXPECT_EQ(GetMailClientOpenCommand(QStringLiteral("Other"), store_), QString());
    EXPECT_EQ(GetMailClientOpenCommand(QStringLiteral("Missing"), store_), QString());
    EXPECT_EQ(GetMailClientOpenCommand(QString(), store_), QString());
}

TEST_F(MailClientTest, ANameReachesOnlyItsOwnKey) {
    setDefault(kMail + QStringLiteral("A\\B\\shell\\open\\command"), QStringLiteral("deeper"));
    EXPECT_EQ(GetMailClientOpenCommand(QStringLiteral("A\\B"), store_), QString());
}

TEST_F(MailClientTest, CommandMustFitTheBufferInItsEncodedForm) {
    // 1023 syllables are 2046 bytes: with the closing zero 2047 fit, one
    // more Latin letter fills the buffer, and a syllable more does not fit.
    const QString fits = QString(1023, QChar(u'가')) + u'a';
    const QString tooLong = QString(1024, QChar(u'가'));
    setDefault(kMail + QStringLiteral("Fits\\shell\\open\\command"), fits);
    setDefault(kMail + QStringLiteral("Long\\shell\\open\\command"), tooLong);
    EXPECT_EQ(GetMailClientOpenCommand(QStringLiteral("Fits"), store_), fits);
    EXPECT_EQ(GetMailClientOpenCommand(QStringLiteral("Long"), store_), QString());
}

TEST_F(MailClientTest, ListNamesEveryClientWithItsCommandOrItsName) {
    setDefault(kMail + QStringLiteral("Thunderbird\\shell\\open\\command"),
               QStringLiteral("thunderbird -mail"));
    setDefault(kMail + QStringLiteral("Evolution\\Protocols\\mailto\\shell\\open\\command"),
               QStringLiteral("evolution %1"));
    setDefault(kMail + QStringLiteral("Evolution"), QStringLiteral("Evolution Mail"));
    ASSERT_TRUE(store_.setValue(RegistryRoot::CurrentUser,
                                kMail + QStringLiteral("UserOnly\\shell\\open\\command"),
                                platform::kRegistryDefaultValueName, QStringLiteral("u")));

    const QMap<QString, QString> expected{
        {QStringLiteral("Thunderbird"), QStringLiteral("thunderbird -mail")},
        {QStringLiteral("Evolution"), QStringLiteral("Evolution")},
    };
    EXPECT_EQ(ListMailClients(store_), expected);
}

TEST_F(MailClientTest, NoClientsGiveAnEmptyList) {
    EXPECT_TRUE(ListMailClients(store_).isEmpty());
}

class DeleteFolderContentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.filePath(QStringLiteral("cache"));
        outside_ = dir_.filePath(QStringLiteral("outside"));
        ASSERT_TRUE(QDir().mkpath(root_ + QStringLiteral("/sub/deeper")));
        ASSERT_TRUE(QDir().mkpath(outside_ + QStringLiteral("/kept")));
        write(outside_ + QStringLiteral("/precious.txt"));
        write(outside_ + QStringLiteral("/kept/inner.txt"));
    }

    void TearDown() override {
        // Whatever a failed run left read-only must not keep the folder.
        for (const char* folder : {"/sub", "/sub/deeper"})
            ::chmod(QFile::encodeName(root_ + QLatin1StringView(folder)).constData(), 0700);
    }

    static void write(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("data");
    }

    static void makeReadOnly(const QString& path, mode_t mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }

    QStringList entries(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir_;
    QString root_;
    QString outside_;
};

TEST_F(DeleteFolderContentsTest, EmptiesTheFolderAndKeepsIt) {
    write(root_ + QStringLiteral("/a.txt"));
    write(root_ + QStringLiteral("/.hidden"));
    write(root_ + QStringLiteral("/읽기전용.txt"));
    write(root_ + QStringLiteral("/sub/b.txt"));
    write(root_ + QStringLiteral("/sub/deeper/c.txt"));
    makeReadOnly(root_ + QStringLiteral("/읽기전용.txt"), 0444);
    makeReadOnly(root_ + QStringLiteral("/sub/deeper"), 0555);
    makeReadOnly(root_ + QStringLiteral("/sub"), 0555);

    EXPECT_TRUE(DeleteFolderContents(root_));
    EXPECT_TRUE(QFileInfo(root_).isDir());
    EXPECT_EQ(entries(root_), QStringList());
}

TEST_F(DeleteFolderContentsTest, LinksGoButNotWhatTheyPointTo) {
    ASSERT_TRUE(QFile::link(outside_ + QStringLiteral("/precious.txt"),
                            root_ + QStringLiteral("/file-link")));
    ASSERT_TRUE(QFile::link(outside_, root_ + QStringLiteral("/sub/folder-link")));
    ASSERT_TRUE(
        QFile::link(dir_.filePath(QStringLiteral("nowhere")), root_ + QStringLiteral("/dangling")));

    EXPECT_TRUE(DeleteFolderContents(root_));
    EXPECT_EQ(entries(root_), QStringList());
    EXPECT_TRUE(QFileInfo::exists(outside_ + QStringLiteral("/precious.txt")));
    EXPECT_TRUE(QFileInfo::exists(outside_ + QStringLiteral("/kept/inner.txt")));
}

TEST_F(DeleteFolderContentsTest, AFolderThatIsNotThereIsAFailure) {
    EXPECT_FALSE(DeleteFolderContents(dir_.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(DeleteFolderContents(outside_ + QStringLiteral("/precious.txt")));
    EXPECT_FALSE(DeleteFolderContents(QString()));
    EXPECT_TRUE(QFileInfo::exists(outside_ + QStringLiteral("/precious.txt")));
}

// The addresses the resolver gives for the host name, by a route of its own.
QList<QHostAddress> resolvedHostAddresses() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0)
        return {};
    QList<QHostAddress> addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next)
        addresses.append(QHostAddress(entry->ai_addr));
    ::freeaddrinfo(found);
    return addresses;
}

TEST(ClientUtility, LocalIpAddressIsOneOfTheHostsAddressesIpv4First) {
    const QList<QHostAddress> resolved = resolvedHostAddresses();
    const QString address = GetLocalIpAddress();
    if (resolved.isEmpty()) {
        EXPECT_TRUE(address.isEmpty());
        return;
    }
    const QHostAddress parsed(address);
    ASSERT_FALSE(parsed.isNull()) << address.toStdString();
    EXPECT_TRUE(resolved.contains(parsed)) << address.toStdString();
    const bool anyIpv4 = std::any_of(resolved.begin(), resolved.end(), [](const QHostAddress& a) {
        return a.protocol() == QAbstractSocket::IPv4Protocol;
    });
    if (anyIpv4) {
        EXPECT_EQ(parsed.protocol(), QAbstractSocket::IPv4Protocol);
    }
}

}  // namespace
