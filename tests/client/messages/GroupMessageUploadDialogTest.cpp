// What the composer hands over reaches the upload dialog whole: each
// receiver's kind and flag, each attachment's size.

#include <gtest/gtest.h>

#include "client/messages/GroupMessageUploadDialog.h"

namespace {

TEST(GroupMessageUploadDialog, TheDialogsMessageCarriesEveryFieldOfTheRequest) {
    GroupMessageUploadRequest request;
    request.receivers = {{_tagGroupMessageReceiver::kDepartment, QStringLiteral("D100"),
                          QStringLiteral("경영지원본부"), 1},
                         {_tagGroupMessageReceiver::kDepartment, QStringLiteral("D110"),
                          QStringLiteral("인사팀"), 0},
                         {_tagGroupMessageReceiver::kUser, QStringLiteral("parkjh"),
                          QStringLiteral("박지훈"), 0}};
    request.title = QStringLiteral("출장 안내");
    request.body = QStringLiteral("첨부를 보세요.");
    request.attachments = {{QStringLiteral("일정.txt"), QStringLiteral("/tmp/a/일정.txt"),
                            QStringLiteral("5000000000")},
                           {QStringLiteral("빈.dat"), QStringLiteral("/tmp/a/빈.dat"), QStringLiteral("0")}};
    request.urgent = true;
    request.keepCopy = false;

    const GroupMessageToSend message = GroupMessageUploadDialog::MessageOf(request);
    ASSERT_EQ(message.receivers.size(), 3);
    const struct {
        bool user;
        const char* id;
        bool withSubDepartments;
    } receivers[] = {{false, "D100", true}, {false, "D110", false}, {true, "parkjh", false}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(message.receivers[i].user, receivers[i].user);
        EXPECT_EQ(message.receivers[i].id, QLatin1String(receivers[i].id));
        EXPECT_EQ(message.receivers[i].name, request.receivers[i].name);
        EXPECT_EQ(message.receivers[i].withSubDepartments, receivers[i].withSubDepartments);
    }
    EXPECT_EQ(message.title, request.title);
    EXPECT_EQ(message.body, request.body);
    ASSERT_EQ(message.attachments.size(), 2);
    EXPECT_EQ(message.attachments[0].fileName, QStringLiteral("일정.txt"));
    EXPECT_EQ(message.attachments[0].path, QStringLiteral("/tmp/a/일정.txt"));
    EXPECT_EQ(message.attachments[0].size, 5000000000ULL) << "sizes beyond 32 bits stay whole";
    EXPECT_EQ(message.attachments[1].size, 0u);
    EXPECT_TRUE(message.urgent);
    EXPECT_FALSE(message.keepCopy);
}

}  // namespace
