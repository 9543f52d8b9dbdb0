/*
 * Checks the service-control calls: opening the manager and a service, changing the service's
 * state, and the record of the changes made. The states and the record outlive a single test, so
 * the fixture resets them before and after each one.
 */
#include <gtest/gtest.h>

#include "platform/system/Errors.h"
#include "platform/system/Services.h"

namespace {

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetServicesForTests(); }
    // The last test ends with denial still switched on; only this reset comes after it.
    void TearDown() override { platform::ResetServicesForTests(); }
};

TEST_F(ServicesTest, ControlsChangeTheStateAndAreRecorded)
{
    SC_HANDLE m = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(m, nullptr);
    // The name matches in any case, and the record below still shows the service's own spelling,
    // "Messenger".
    SC_HANDLE s = OpenServiceA(m, "messenger", SERVICE_ALL_ACCESS);
    ASSERT_NE(s, nullptr);
    SERVICE_STATUS st{};
    ASSERT_TRUE(QueryServiceStatus(s, &st));
    EXPECT_EQ(st.dwCurrentState, SERVICE_RUNNING);

    EXPECT_FALSE(StartServiceA(s, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_ALREADY_RUNNING);
    EXPECT_TRUE(ControlService(s, SERVICE_CONTROL_PAUSE, &st));
    EXPECT_EQ(st.dwCurrentState, SERVICE_PAUSED);
    EXPECT_TRUE(ControlService(s, SERVICE_CONTROL_CONTINUE, &st));
    EXPECT_TRUE(ControlService(s, SERVICE_CONTROL_STOP, &st));
    EXPECT_EQ(st.dwCurrentState, SERVICE_STOPPED);
    EXPECT_FALSE(ControlService(s, SERVICE_CONTROL_STOP, &st));
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_ACTIVE);
    EXPECT_TRUE(StartServiceA(s, 0, nullptr));
    EXPECT_FALSE(ControlService(s, 99, &st));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_SERVICE_CONTROL);

    // Only controls that succeeded are recorded. The start while running, the second stop and the
    // unknown control 99 leave no entry and do not change the state.
    EXPECT_EQ(platform::ServiceControlRecord(),
              (std::vector<std::string>{"pause Messenger", "continue Messenger", "stop Messenger", "start Messenger"}));
    EXPECT_EQ(platform::ServiceState("Messenger"), SERVICE_RUNNING);
    EXPECT_TRUE(CloseServiceHandle(s));
    // A closed handle is refused, for a second close as well as for a query.
    EXPECT_FALSE(CloseServiceHandle(s));
    EXPECT_FALSE(QueryServiceStatus(s, &st));
    EXPECT_TRUE(CloseServiceHandle(m));
}

TEST_F(ServicesTest, UnknownServicesAndDeniedAccess)
{
    SC_HANDLE m = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    EXPECT_EQ(OpenServiceA(m, "NoSuchService", SERVICE_ALL_ACCESS), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_DOES_NOT_EXIST);
    EXPECT_EQ(OpenServiceA(nullptr, "Messenger", SERVICE_ALL_ACCESS), nullptr);
    CloseServiceHandle(m);
    // A manager on another machine cannot be opened.
    EXPECT_EQ(OpenSCManagerA("\\\\otherhost", nullptr, SC_MANAGER_ALL_ACCESS), nullptr);

    platform::DenyServiceControlForTests(true);
    // Denial already strikes at the manager, so a caller never gets as far as a service handle.
    EXPECT_EQ(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(platform::ServiceControlRecord().empty());
}

}  // namespace
