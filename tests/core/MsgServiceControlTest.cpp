/*
 * Checks that the service control stops a named service for as long as the object lives and puts
 * it back when the object goes. Each test drives the platform's simulated services: it sets a
 * state, opens the control, then compares the resulting state and the record of stop and start
 * requests.
 */
#include <gtest/gtest.h>

#include "core/MsgServiceControl.h"
#include "platform/system/Services.h"

namespace {

class MessengerService : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetServicesForTests(); }
    void TearDown() override { platform::ResetServicesForTests(); }
};

TEST_F(MessengerService, PutBackAsItWasBeforeTheRun)
{
    struct Case {
        const char* what;
        DWORD before;
        std::vector<std::string> record;
        DWORD after;
    } cases[] = {
        {"running", SERVICE_RUNNING, {"stop Messenger", "start Messenger"}, SERVICE_RUNNING},
        {"stopped", SERVICE_STOPPED, {}, SERVICE_STOPPED},
        // A paused service does not count as running: stopped for the run and left stopped.
        {"paused", SERVICE_PAUSED, {"stop Messenger"}, SERVICE_STOPPED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record of requests adds up across the loop, so without this reset a case would also
        // see the stops and starts of the case before.
        platform::ResetServicesForTests();
        platform::SetServiceStateForTests("Messenger", c.before);
        {
            // The inner scope ends the control's life before the checks below, since the "start
            // Messenger" of the running case comes from its destructor.
            CMsgServiceControl control;
            EXPECT_TRUE(control.Open("Messenger"));
            EXPECT_EQ(platform::ServiceState("Messenger"), SERVICE_STOPPED);  // for the run
        }
        EXPECT_EQ(platform::ServiceControlRecord(), c.record);
        EXPECT_EQ(platform::ServiceState("Messenger"), c.after);
    }
}

TEST_F(MessengerService, WithoutTheRightsNothingIsTouched)
{
    platform::DenyServiceControlForTests(true);
    {
        CMsgServiceControl control;
        EXPECT_FALSE(control.Open("Messenger"));
        EXPECT_TRUE(control.Control(1));  // not in control: nothing to do
    }
    EXPECT_TRUE(platform::ServiceControlRecord().empty());
    EXPECT_EQ(platform::ServiceState("Messenger"), SERVICE_RUNNING);

    // With the rights back, the next Open can fail only because of the unknown name.
    platform::DenyServiceControlForTests(false);
    {
        CMsgServiceControl control;
        EXPECT_FALSE(control.Open("NoSuchService"));
    }
    EXPECT_TRUE(platform::ServiceControlRecord().empty());
}

TEST_F(MessengerService, ControlModes)
{
    CMsgServiceControl control;
    ASSERT_TRUE(control.Open("Messenger"));
    EXPECT_TRUE(control.Control(1));  // already stopped
    EXPECT_TRUE(control.Control(0));
    EXPECT_EQ(platform::ServiceState("Messenger"), SERVICE_RUNNING);
    // Not symmetrical with stopping: Control(1) on a stopped service succeeds, Control(0) on a
    // running one fails.
    EXPECT_FALSE(control.Control(0));  // running: nothing to start
    EXPECT_FALSE(control.Control(2));
    platform::SetServiceStateForTests("Messenger", SERVICE_PAUSED);
    EXPECT_TRUE(control.Control(0));  // a paused one is continued
    EXPECT_EQ(platform::ServiceState("Messenger"), SERVICE_RUNNING);
}

}  // namespace
