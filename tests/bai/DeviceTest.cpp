// The runtime's listener lists, interruption rule and platform hooks.
#include "CKeyboard.h"
#include "CLoadingIndicator.h"
#include "Device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes each callback as its name and the event into a log shared with the other recorders, so
// comparing one vector checks both who was called and in what order. The log is held by reference
// and must outlive the recorder.
struct Recorder : IInterruptionListener, IVideoListener
{
    Recorder(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
    void OnInterrupt() override { log.push_back(name + " interrupt"); }
    void OnResume() override { log.push_back(name + " resume"); }
    void OnVideoFinished() override { log.push_back(name + " video"); }
    std::vector<std::string>& log;
    std::string name;
};

// The log is declared before a and b because members are built in that order and both recorders
// bind to it.
class DeviceTest : public ::testing::Test
{
protected:
    // The fixture's members are destroyed only after TearDown, so a and b still exist while the
    // device that holds their addresses is deleted.
    void TearDown() override { delete Device::s_instance; }
    Device* device = Device::GetInstance();
    std::vector<std::string> log;
    Recorder a{log, "a"}, b{log, "b"};
};

TEST_F(DeviceTest, InterruptAndResumeActOnlyOnAChange)
{
    // Only a is on both lists, so the expected log has one video entry and none from b.
    device->AddInterruptionListener(&a);
    device->AddInterruptionListener(&b);
    device->AddVideoListener(&a);

    device->OnResume();
    EXPECT_TRUE(log.empty()) << "resume without an interruption does nothing";

    device->OnInterrupt();
    // The device is already interrupted here, so this second call must add nothing: three entries
    // in all, not six.
    device->OnInterrupt();
    // Interruption listeners in order, then the video is stopped (which reports its end).
    EXPECT_EQ(log, (std::vector<std::string>{"a interrupt", "b interrupt", "a video"}));
    EXPECT_TRUE(device->IsInterrupted());

    log.clear();
    device->OnResume();
    device->OnResume();
    EXPECT_EQ(log, (std::vector<std::string>{"a resume", "b resume"}));
    EXPECT_FALSE(device->IsInterrupted());
}

TEST_F(DeviceTest, RemovingAVideoListenerTakesOutItsFirstEntryOnly)
{
    device->AddVideoListener(&a);
    device->AddVideoListener(&b);
    // With a, b, a registered, dropping the first a leaves b, a. Dropping the last would leave a,
    // b, and dropping both only b, so the expected log tells the three apart.
    device->AddVideoListener(&a);
    device->RemoveVideoListener(&a);
    // Never registered: removing it must leave the list as it was.
    Recorder absent{log, "c"};
    device->RemoveVideoListener(&absent);
    // The log is read right after this call, so the end of the video has to be reported before it
    // returns.
    device->PlayVideo("intro");
    EXPECT_EQ(log, (std::vector<std::string>{"b video", "a video"}));
}

TEST_F(DeviceTest, RemovingAnUpdateableOrInterruptionListenerTakesOutItsFirstEntryOnly)
{
    struct Step : IUpdateable
    {
        Step(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
        // The elapsed time is left out of the entry, as only the order matters here.
        void OnUpdate(unsigned elapsedMs) override { log.push_back(name); }
        std::vector<std::string>& log;
        std::string name;
    } first{log, "first"}, second{log, "second"};
    device->AddUpdateable(&first);
    device->AddUpdateable(&second);
    device->AddUpdateable(&first);
    device->RemoveUpdateable(&first);
    device->RemoveUpdateable(nullptr);
    device->UpdateUpdateables(1);
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));

    log.clear();
    device->AddInterruptionListener(&a);
    device->AddInterruptionListener(&b);
    device->AddInterruptionListener(&a);
    device->RemoveInterruptionListener(&a);
    // From a, b, a the first removal leaves b, a and this one leaves a single a, which still gets
    // the interruption.
    device->RemoveInterruptionListener(&b);
    device->OnInterrupt();
    EXPECT_EQ(log, (std::vector<std::string>{"a interrupt"}));
}

TEST_F(DeviceTest, UpdateablesRunInRegistrationOrder)
{
    struct Step : IUpdateable
    {
        Step(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
        // Appends the time it was given, so "first " with 16 becomes "first 16" and the log also
        // proves the value passed on.
        void OnUpdate(unsigned elapsedMs) override { log.push_back(name + std::to_string(elapsedMs)); }
        std::vector<std::string>& log;
        std::string name;
    } first{log, "first "}, second{log, "second "};
    device->AddUpdateable(&first);
    device->AddUpdateable(&second);
    // A second registration is kept, not merged: the same object runs twice in one update.
    device->AddUpdateable(&first);
    device->UpdateUpdateables(16);
    EXPECT_EQ(log, (std::vector<std::string>{"first 16", "second 16", "first 16"}));
}

TEST_F(DeviceTest, PlatformHooksKeepTheirFlags)
{
    EXPECT_EQ(device->GetType(), 5);
    EXPECT_EQ(device->GetOSVersionAsFloat(), 3.0f);
    // Asked again to check that a repeated call gives the same answer.
    EXPECT_EQ(device->GetOSVersionAsFloat(), 3.0f);
    EXPECT_EQ(GGetOpenGLESVersion(), 2);
    EXPECT_EQ(device->GetScreenWidth(), 800);
    EXPECT_EQ(device->GetScreenHeight(), 480);
    EXPECT_EQ(device->GetCurrentFPS(), 0);

    CLoadingIndicator* indicator = device->GetLoadingIndicator();
    // The same pointer must come back, so that a flag set through one caller's pointer is seen by
    // the next.
    EXPECT_EQ(indicator, device->GetLoadingIndicator());
    EXPECT_FALSE(indicator->IsVisible());
    indicator->SetVisible(true);
    EXPECT_TRUE(indicator->IsVisible());

    CKeyboard* keyboard = device->GetKeyboard();
    EXPECT_EQ(keyboard, device->GetKeyboard());
    EXPECT_FALSE(keyboard->IsEnabled());
    keyboard->SetEnabled(true);
    EXPECT_TRUE(keyboard->IsEnabled());

    // Unlike the indicator and the keyboard, this flag starts on, so the change to test is
    // switching it off.
    EXPECT_TRUE(device->IsUserInteractionEnabled());
    device->SetUserInteractionEnabled(false);
    EXPECT_FALSE(device->IsUserInteractionEnabled());
    device->SetAutoDetectLandscapeOrientation(true);
    EXPECT_TRUE(device->GetAutoDetectLandscapeOrientation());
}

} // namespace
