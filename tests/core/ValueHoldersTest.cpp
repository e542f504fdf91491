#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/CMyInfo_.h"
#include "core/CServerInfo_.h"

namespace {

struct TextValue {
    const char* name;
    QString (*get)();
    void (*set)(const QString&);
};

struct IntValue {
    const char* name;
    int (*get)();
    void (*set)(int);
};

const TextValue kServerTexts[] = {
    {"ServerAddress", &CServerInfo_::GetServerAddress, &CServerInfo_::SetServerAddress},
    {"RelayAddress", &CServerInfo_::GetRelayAddress, &CServerInfo_::SetRelayAddress},
    {"VdoAddress", &CServerInfo_::GetVdoAddress, &CServerInfo_::SetVdoAddress},
    {"PhoneServiceAddress", &CServerInfo_::GetPhoneServiceAddress,
     &CServerInfo_::SetPhoneServiceAddress},
    {"PhoneServiceUcAddress", &CServerInfo_::GetPhoneServiceUcAddress,
     &CServerInfo_::SetPhoneServiceUcAddress},
    {"SmsAddress", &CServerInfo_::GetSmsAddress, &CServerInfo_::SetSmsAddress},
    {"SmsFolder", &CServerInfo_::GetSmsFolder, &CServerInfo_::SetSmsFolder},
};

const IntValue kServerInts[] = {
    {"ServerPort", &CServerInfo_::GetServerPort, &CServerInfo_::SetServerPort},
    {"RelayPort", &CServerInfo_::GetRelayPort, &CServerInfo_::SetRelayPort},
    {"P2PPort", &CServerInfo_::GetP2PPort, &CServerInfo_::SetP2PPort},
    {"V2ChatPort", &CServerInfo_::GetV2ChatPort, &CServerInfo_::SetV2ChatPort},
    {"VdoPort", &CServerInfo_::GetVdoPort, &CServerInfo_::SetVdoPort},
    {"VideoChatPort", &CServerInfo_::GetVideoChatPort, &CServerInfo_::SetVideoChatPort},
    {"RemoteControlPort", &CServerInfo_::GetRemoteControlPort, &CServerInfo_::SetRemoteControlPort},
    {"PhoneServicePort", &CServerInfo_::GetPhoneServicePort, &CServerInfo_::SetPhoneServicePort},
    {"PhoneServiceUcPort", &CServerInfo_::GetPhoneServiceUcPort,
     &CServerInfo_::SetPhoneServiceUcPort},
    {"SmsPort", &CServerInfo_::GetSmsPort, &CServerInfo_::SetSmsPort},
};

const TextValue kMyTexts[] = {
    {"UserId", &CMyInfo_::GetUserId, &CMyInfo_::SetUserId},
    {"Password", &CMyInfo_::GetPassword, &CMyInfo_::SetPassword},
};

const IntValue kMyInts[] = {
    {"MyState", &CMyInfo_::GetMyState, &CMyInfo_::SetMyState},
    {"MyValue2", &CMyInfo_::GetMyValue2, &CMyInfo_::SetMyValue2},
};

// Gives every value its own content first and checks them all afterwards, so
// two getters sharing one value, or a setter writing the wrong one, show.
template <typename Value, std::size_t N, typename Make>
void ExpectEachValueKeptApart(const Value (&values)[N], Make make) {
    for (std::size_t i = 0; i < N; ++i)
        values[i].set(make(i));
    for (std::size_t i = 0; i < N; ++i)
        EXPECT_EQ(values[i].get(), make(i)) << values[i].name;
}

QString TextFor(std::size_t i) {
    return QStringLiteral("값 %1").arg(i);
}
int IntFor(std::size_t i) {
    return 15000 + static_cast<int>(i);
}

TEST(CServerInfo_, KeepsEachValueApart) {
    ExpectEachValueKeptApart(kServerTexts, TextFor);
    ExpectEachValueKeptApart(kServerInts, IntFor);
}

TEST(CMyInfo_, KeepsEachValueApart) {
    ExpectEachValueKeptApart(kMyTexts, TextFor);
    ExpectEachValueKeptApart(kMyInts, IntFor);
    CMyInfo_::SetDisplayNames("홍길동", "과장");
    CMyInfo_::SetDetailNames("개발팀", "서울");
    EXPECT_EQ(CMyInfo_::GetDisplayName(), QString("홍길동"));
    EXPECT_EQ(CMyInfo_::GetDisplayName2(), QString("과장"));
    EXPECT_EQ(CMyInfo_::GetDetailName(), QString("개발팀"));
    EXPECT_EQ(CMyInfo_::GetDetailName2(), QString("서울"));
}

TEST(CMyInfo_, LogoutEmptiesIdentityAndKeepsPresenceAndServers) {
    CMyInfo_::SetUserId("hong");
    CMyInfo_::SetPassword("secret");
    CMyInfo_::SetDisplayNames("홍길동", "과장");
    CMyInfo_::SetDetailNames("개발팀", "서울");
    CMyInfo_::SetMyState(2);
    CMyInfo_::SetMyValue2(1);
    CServerInfo_::SetRelayAddress("10.0.0.7");
    CServerInfo_::SetRelayPort(7000);

    CMyInfo_::ClearAtLogout();

    EXPECT_TRUE(CMyInfo_::GetUserId().isEmpty());
    EXPECT_TRUE(CMyInfo_::GetPassword().isEmpty());
    EXPECT_TRUE(CMyInfo_::GetDisplayName().isEmpty());
    EXPECT_TRUE(CMyInfo_::GetDisplayName2().isEmpty());
    EXPECT_TRUE(CMyInfo_::GetDetailName().isEmpty());
    EXPECT_TRUE(CMyInfo_::GetDetailName2().isEmpty());
    EXPECT_EQ(CMyInfo_::GetMyState(), 2);
    EXPECT_EQ(CMyInfo_::GetMyValue2(), 1);
    EXPECT_EQ(CServerInfo_::GetRelayAddress(), QString("10.0.0.7"));
    EXPECT_EQ(CServerInfo_::GetRelayPort(), 7000);
}

TEST(CServerInfo_, ReadersOnOtherThreadsSeeWholeTexts) {
    const QString first(300, u'a');
    const QString second(5, u'b');
    CServerInfo_::SetServerAddress(first);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&] {
            while (!stop) {
                const QString read = CServerInfo_::GetServerAddress();
                if (read != first && read != second)
                    ++torn;
            }
        });
    }
    for (int i = 0; i < 20000; ++i)
        CServerInfo_::SetServerAddress(i % 2 ? first : second);
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
