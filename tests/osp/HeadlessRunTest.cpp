// The headless host driven from tests: life cycle, timers on the virtual clock, frame
// cost, input delivery, sensors, settings and the platform's refusals.
#include "FakeApp.h"

#include "osp/HostControl.h"

#include <gtest/gtest.h>

#include <thread>

using osp::control::Event;
using osp::control::HeadlessRun;
using osptest::Call;
using osptest::FakeApp;

namespace {

// FakeApp::setup() is shared by the whole test program, so it is cleared before each test and
// again after it. A hook left behind would keep references to the locals of a finished test.
struct OspHeadlessRun : ::testing::Test {
    void SetUp() override { FakeApp::setup() = nullptr; }
    void TearDown() override { FakeApp::setup() = nullptr; }
    // Uses EXPECT because gtest's ASSERT macros work only in functions returning void. The
    // reference is valid until the run deletes the application.
    FakeApp& start()
    {
        EXPECT_TRUE(run.Initialize(&FakeApp::Create));
        return *FakeApp::current();
    }
    HeadlessRun run;
};

// The clock times of the calls in their order, for comparing a whole schedule at once.
std::vector<long long> times(const std::vector<Call>& calls)
{
    std::vector<long long> t;
    for (const Call& c : calls) t.push_back(c.at);
    return t;
}

TEST_F(OspHeadlessRun, FirstFrameComesTenMillisecondsAfterForegroundAndFramesFollowTheirEnds)
{
    FakeApp& app = start();
    run.AdvanceBy(50);
    EXPECT_TRUE(app.only("timer").empty()) << "no frame before the first foreground";
    // The clock stands at 50, so the first frame is due at 60.
    run.Foreground();
    run.AdvanceBy(35);
    // The frame due at 90 lies beyond the end of this advance.
    EXPECT_EQ(times(app.only("timer")), (std::vector<long long>{60, 70, 80}));
    // An advance ends at the time asked for, 50 + 35, and not at the last event it ran.
    EXPECT_EQ(run.Now(), 85);
}

TEST_F(OspHeadlessRun, FrameCostMovesTheClockAfterEachTimerCallback)
{
    FakeApp& app = start();
    // Frame times are fixed by the end of the frame before. The frame at 10 ends at 50, the next
    // starts at 60 and ends at 100, the third starts at 110 and ends at 150.
    run.SetFrameCost(40);
    run.Foreground();
    // A frame costing 40 ms is followed by the next one 10 ms after its end.
    std::vector<long long> afterEach;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(run.RunToNextEvent(), Event::Timer);
        afterEach.push_back(run.Now());
    }
    EXPECT_EQ(times(app.only("timer")), (std::vector<long long>{10, 60, 110}));
    EXPECT_EQ(afterEach, (std::vector<long long>{50, 100, 150}));
    const int before = app.framesRun;
    run.AdvanceBy(1000);
    // With 40 ms of cost and 10 ms of waiting, frames come every 50 ms. From 150 to 1150 they
    // start at 160, 210 and so on up to 1110, which makes 20.
    EXPECT_EQ(app.framesRun - before, 20);
}

TEST_F(OspHeadlessRun, EventsDueDuringAnExpensiveFrameFollowItInTimeOrder)
{
    struct Sensor : Osp::Uix::ISensorEventListener {
        void OnDataReceived(Osp::Uix::SensorType, Osp::Uix::SensorData&, long long t) override
        {
            // The text holds the time the listener is told, and the record adds the clock time of
            // the call. "sample@105@105" thus shows that both are the time of delivery and not
            // 100, when the sample was due.
            app->record("sample@" + std::to_string(t));
        }
        FakeApp* app = nullptr;
    } sensor;
    FakeApp& app = start();
    sensor.app = &app;
    Osp::Uix::SensorManager sensors;
    ASSERT_EQ(sensors.Construct(), E_SUCCESS);
    ASSERT_EQ(sensors.AddSensorListener(sensor, Osp::Uix::SENSOR_TYPE_ACCELERATION, 100, false), E_SUCCESS);
    run.SetFrameCost(95);
    run.Foreground();
    // The second frame starts at 115 and ends exactly at 210, so the sample that waited for it
    // still falls within this advance.
    run.AdvanceBy(210);
    // Frames at 10 and 115 (each ends 95 ms later); the sample due at 100 comes when
    // the first frame has ended, the one at 200 after the second.
    std::vector<std::string> order;
    // The whole log is compared, so an extra or misplaced call fails the test too.
    for (const Call& c : app.calls) order.push_back(c.what + "@" + std::to_string(c.at));
    EXPECT_EQ(order, (std::vector<std::string>{"init@0", "foreground@0", "timer@10", "sample@105@105", "timer@115",
                                               "sample@210@210"}));
}

TEST_F(OspHeadlessRun, TimerRefusesCallsInTheWrongState)
{
    struct Listener : Osp::Base::Runtime::ITimerEventListener {
        void OnTimerExpired(Osp::Base::Runtime::Timer&) override { ++count; }
        int count = 0;
    } listener;
    Osp::Base::Runtime::Timer t;
    EXPECT_EQ(t.Start(10), E_INVALID_STATE);
    EXPECT_EQ(t.Cancel(), E_INVALID_STATE);
    ASSERT_EQ(t.Construct(listener), E_SUCCESS);
    EXPECT_EQ(t.Construct(listener), E_INVALID_STATE);
    // A refused start must not arm the timer, or the valid Start below would be refused as well.
    EXPECT_EQ(t.Start(-1), E_INVALID_ARG);
    EXPECT_EQ(t.Cancel(), E_SUCCESS) << "cancelling an idle timer is harmless";
    EXPECT_EQ(t.Start(10), E_SUCCESS);
    EXPECT_EQ(t.Start(10), E_INVALID_STATE) << "already armed";
    EXPECT_EQ(t.Cancel(), E_SUCCESS);
    // Moves the clock to 100, far past the cancelled expiry at 10, to show that it does not fire.
    run.AdvanceBy(100);
    EXPECT_EQ(listener.count, 0);
    // A delay of zero fires at the next event without moving the clock, which stays at 100.
    EXPECT_EQ(t.Start(0), E_SUCCESS);
    EXPECT_EQ(run.RunToNextEvent(), Event::Timer);
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(run.Now(), 100);
    {
        // Goes out of scope while armed. Its destructor must withdraw the pending expiry, or the
        // run would call a timer that no longer exists.
        Osp::Base::Runtime::Timer doomed;
        ASSERT_EQ(doomed.Construct(listener), E_SUCCESS);
        ASSERT_EQ(doomed.Start(5), E_SUCCESS);
    }
    // This also shows that a timer fires once per Start, since t is not armed again after its
    // expiry.
    EXPECT_EQ(run.RunToNextEvent(), Event::None) << "a deleted timer never fires";
    EXPECT_EQ(listener.count, 1);
}

TEST_F(OspHeadlessRun, BackgroundStopsFramesAndForegroundRestartsThem)
{
    FakeApp& app = start();
    run.Foreground();
    run.AdvanceBy(25);
    // At 25 the frame due at 30 is pending, and going to the background must drop it.
    run.Background();
    EXPECT_EQ(run.RunToNextEvent(), Event::None);
    run.AdvanceBy(500);
    // The clock is at 525, so frames start again at 535. The one at 545 falls exactly on the end
    // of the advance and still runs.
    run.Foreground();
    run.AdvanceBy(20);
    EXPECT_EQ(times(app.only("timer")), (std::vector<long long>{10, 20, 535, 545}));
}

TEST_F(OspHeadlessRun, TouchesReachTheFrameListenersWithPointIdentifiers)
{
    FakeApp& app = start();
    // Two fingers overlap here. Each identifier keeps its own starting point, so the move of
    // finger 0 is reported from 100,200 although finger 1 was pressed later.
    run.TouchPressed(100, 200, 0);
    run.TouchPressed(300, 40, 1);
    run.TouchMoved(110, 210, 0);
    run.TouchReleased(120, 220, 0);
    run.TouchReleased(310, 50, 1);
    std::vector<std::string> got;
    for (const Call& c : app.calls) got.push_back(c.what);
    EXPECT_EQ(got, (std::vector<std::string>{"init", "pressed 100,200 id0 from 100,200",
                                             "pressed 300,40 id1 from 300,40", "moved 110,210 id0 from 100,200",
                                             "released 120,220 id0 from 100,200", "released 310,50 id1 from 300,40"}));

    // With multi-point touch off only the first point gets through.
    ASSERT_EQ(Osp::Ui::Touch::SetMultipointEnabled(*app.frame, false), E_SUCCESS);
    EXPECT_FALSE(Osp::Ui::Touch::IsMultipointEnabled(*app.frame));
    app.calls.clear();
    // Dropped although no other finger is down: the identifier decides, not the number of fingers.
    run.TouchPressed(5, 6, 1);
    run.TouchPressed(7, 8, 0);
    ASSERT_EQ(app.calls.size(), 1u);
    EXPECT_EQ(app.calls[0].what, "pressed 7,8 id0 from 7,8");
}

TEST_F(OspHeadlessRun, SideKeysReachTheKeyListener)
{
    FakeApp& app = start();
    run.KeyPressed(Osp::Ui::KEY_SIDE_UP);
    run.KeyReleased(Osp::Ui::KEY_SIDE_UP);
    run.KeyPressed(Osp::Ui::KEY_SIDE_DOWN);
    // Presses and releases both start with "key", so this counts the two kinds together.
    EXPECT_EQ(app.only("key").size(), 3u);
    EXPECT_EQ(app.only("key")[0].what, "key down 1");
    EXPECT_EQ(app.only("key")[1].what, "key up 1");
    EXPECT_EQ(app.only("key")[2].what, "key down 2");
}

TEST_F(OspHeadlessRun, ACallbackCannotSendAnotherEvent)
{
    FakeApp& app = start();
    // Both calls on the run are made from inside its own callback, and both must be ignored.
    // Otherwise events would nest and the clock would move under a running frame.
    app.onFrame = [this](FakeApp& a) {
        run.TouchPressed(1, 2, 0);
        run.AdvanceBy(100);
        a.record("frame end");
    };
    run.Foreground();
    EXPECT_EQ(run.RunToNextEvent(), Event::Timer);
    EXPECT_TRUE(app.only("pressed").empty());
    // Shows that the callback ran through to its end after the two ignored calls.
    EXPECT_EQ(app.only("frame end").size(), 1u);
    // The frame came at 10, so the advance by 100 had no effect.
    EXPECT_EQ(run.Now(), 10);
}

TEST_F(OspHeadlessRun, RefusedStartsAreReportedToTheApplication)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*fault)(osp::control::Faults&);
    };
    const Case cases[] = {
        {"no frame", [](osp::control::Faults& f) { f.noAppFrame = true; }},
        {"no timer", [](osp::control::Faults& f) { f.refuseTimer = true; }},
        {"no multi-point", [](osp::control::Faults& f) { f.refuseMultipoint = true; }},
        {"no key events", [](osp::control::Faults& f) { f.refuseKeyListener = true; }},
    };
    for (const Case& c : cases) {
        // One run per case, so that one fault does not carry over into the next.
        HeadlessRun fresh;
        // The faults have to be set before Initialize, which is where the application meets them.
        c.fault(fresh.faults());
        EXPECT_FALSE(fresh.Initialize(&FakeApp::Create)) << c.name;
        // After a refused start the run holds no application.
        EXPECT_EQ(fresh.app(), nullptr) << c.name;
    }
}

TEST_F(OspHeadlessRun, ApplicationInstanceAndTermination)
{
    FakeApp& app = start();
    EXPECT_EQ(Osp::App::Application::GetInstance(), &app);
    // This only asks for the end. The application stays alive until the run's own Terminate, after
    // which the reference app dangles; the checks below therefore ask FakeApp::current().
    EXPECT_EQ(app.Terminate(), E_SUCCESS);
    EXPECT_TRUE(run.terminateRequested());
    EXPECT_TRUE(run.Terminate());
    EXPECT_EQ(FakeApp::current(), nullptr) << "the platform deletes the application";
    EXPECT_EQ(Osp::App::Application::GetInstance(), nullptr);
}

TEST_F(OspHeadlessRun, TheNextApplicationGetsAFrameWithoutTheOldListeners)
{
    // Starts a first application only to end it again, so that the next one meets a frame that has
    // already been used.
    start();
    ASSERT_TRUE(run.Terminate());
    std::vector<std::string> journal;
    FakeApp::setup() = [&](FakeApp& a) {
        a.journal = &journal;
        // Replaces the usual start with a bare check for the frame, so nothing here asks for
        // touches or keys. Either one turning up in the journal would come from a leftover
        // listener.
        a.onInit = [](FakeApp& self) { return self.GetAppFrame() != nullptr; };
    };
    ASSERT_TRUE(run.Initialize(&FakeApp::Create));
    run.TouchPressed(1, 1, 0);
    run.KeyPressed(Osp::Ui::KEY_SIDE_UP);
    EXPECT_EQ(journal, std::vector<std::string>{"init"});
    // The application points to the local journal, and the fixture's run outlives it. Ending the
    // application here keeps it from using a journal that is gone.
    run.Terminate();
}

// Checks each sample as it arrives and keeps it for the test. Both ways of learning the time, the
// argument and the value stored in the data, must agree.
struct Samples : Osp::Uix::ISensorEventListener {
    void OnDataReceived(Osp::Uix::SensorType type, Osp::Uix::SensorData& d, long long t) override
    {
        float x = 0, y = 0, z = 0;
        // No valid time is negative, so a stamp that was not filled in cannot match t.
        long long stamp = -1;
        EXPECT_EQ(type, Osp::Uix::SENSOR_TYPE_ACCELERATION);
        EXPECT_EQ(d.GetValue(Osp::Uix::ACCELERATION_DATA_KEY_X, x), E_SUCCESS);
        EXPECT_EQ(d.GetValue(Osp::Uix::ACCELERATION_DATA_KEY_Y, y), E_SUCCESS);
        EXPECT_EQ(d.GetValue(Osp::Uix::ACCELERATION_DATA_KEY_Z, z), E_SUCCESS);
        EXPECT_EQ(d.GetValue(Osp::Uix::ACCELERATION_DATA_KEY_TIMESTAMP, stamp), E_SUCCESS);
        // An unknown key is refused and must leave x alone, since the x stored below is compared
        // later.
        EXPECT_EQ(d.GetValue(7, x), E_INVALID_ARG);
        EXPECT_EQ(stamp, t);
        got.push_back({t, x, y, z});
    }
    struct S {
        long long t;
        float x, y, z;
    };
    std::vector<S> got;
};

TEST_F(OspHeadlessRun, AccelerationSamplesEveryIntervalOnlyWhenChanged)
{
    Samples samples;
    Osp::Uix::SensorManager sensors;
    ASSERT_EQ(sensors.Construct(), E_SUCCESS);
    EXPECT_TRUE(sensors.IsAvailable(Osp::Uix::SENSOR_TYPE_ACCELERATION));
    ASSERT_EQ(sensors.AddSensorListener(samples, Osp::Uix::SENSOR_TYPE_ACCELERATION, 100, true), E_SUCCESS);
    // Samples fall due at 100, 200 and 300. The first has nothing to compare with and is
    // delivered; the other two are equal to it and are held back.
    run.AdvanceBy(350);
    ASSERT_EQ(samples.got.size(), 1u) << "unchanged samples are not delivered again";
    EXPECT_EQ(samples.got[0].t, 100);
    // Until a tilt is set, the device reports 1, 0, 0.
    EXPECT_EQ(samples.got[0].x, 1.0f);
    EXPECT_EQ(samples.got[0].y, 0.0f);
    EXPECT_EQ(samples.got[0].z, 0.0f);
    run.SetTilt(0.5f, -0.25f, 0.75f);
    // A new tilt is not delivered at once. It waits for the next sample time, which is 400 with
    // the clock at 350.
    EXPECT_EQ(run.RunToNextEvent(), Event::Sensor);
    ASSERT_EQ(samples.got.size(), 2u);
    EXPECT_EQ(samples.got[1].t, 400);
    EXPECT_EQ(samples.got[1].y, -0.25f);
    EXPECT_EQ(sensors.RemoveSensorListener(samples, Osp::Uix::SENSOR_TYPE_ACCELERATION), E_SUCCESS);
    // A changed tilt would be due for delivery, so Event::None shows that sampling has ended with
    // the last listener.
    run.SetTilt(0, 0, 1);
    EXPECT_EQ(run.RunToNextEvent(), Event::None);
    EXPECT_EQ(samples.got.size(), 2u);
}

TEST_F(OspHeadlessRun, AccelerationEveryIntervalWhenChangesAreNotAsked)
{
    Samples samples;
    Osp::Uix::SensorManager sensors;
    ASSERT_EQ(sensors.Construct(), E_SUCCESS);
    ASSERT_EQ(sensors.AddSensorListener(samples, Osp::Uix::SENSOR_TYPE_ACCELERATION, 100, false), E_SUCCESS);
    // The tilt never changes, yet the samples at 100, 200 and 300 all arrive, the last one exactly
    // at the end of the advance.
    run.AdvanceBy(300);
    EXPECT_EQ(samples.got.size(), 3u);
}

TEST_F(OspHeadlessRun, SensorManagerRefusesCallsInTheWrongState)
{
    Samples samples;
    Osp::Uix::SensorManager sensors;
    using namespace Osp::Uix;
    EXPECT_EQ(sensors.AddSensorListener(samples, SENSOR_TYPE_ACCELERATION, 100, true), E_INVALID_STATE);
    ASSERT_EQ(sensors.Construct(), E_SUCCESS);
    EXPECT_EQ(sensors.Construct(), E_INVALID_STATE);
    EXPECT_EQ(sensors.AddSensorListener(samples, SENSOR_TYPE_MAGNETIC, 100, true), E_DEVICE_UNAVAILABLE);
    // An interval of 1 ms is shorter than the sensor accepts.
    EXPECT_EQ(sensors.AddSensorListener(samples, SENSOR_TYPE_ACCELERATION, 1, true), E_OUT_OF_RANGE);
    // The refused calls above must not have left the listener registered.
    EXPECT_EQ(sensors.RemoveSensorListener(samples, SENSOR_TYPE_ACCELERATION), E_OBJ_NOT_FOUND);
    EXPECT_EQ(sensors.AddSensorListener(samples, SENSOR_TYPE_ACCELERATION, 100, true), E_SUCCESS);
    // The same listener for the same sensor counts once, so a second request is an error and not a
    // second stream of samples.
    EXPECT_EQ(sensors.AddSensorListener(samples, SENSOR_TYPE_ACCELERATION, 100, true), E_OBJ_ALREADY_EXIST);

    // Created while the fixture's run still exists. The sensor calls below follow this newer run
    // and its faults.
    HeadlessRun noSensor;
    noSensor.faults().noAccelerometer = true;
    SensorManager other;
    // A missing device does not stop the manager from being constructed; it shows in IsAvailable
    // and when a listener is added.
    ASSERT_EQ(other.Construct(), E_SUCCESS);
    EXPECT_FALSE(other.IsAvailable(SENSOR_TYPE_ACCELERATION));
    EXPECT_EQ(other.AddSensorListener(samples, SENSOR_TYPE_ACCELERATION, 100, true), E_DEVICE_UNAVAILABLE);
}

TEST_F(OspHeadlessRun, SettingsAnswerTheirValuesAndRefuseWrongTypes)
{
    using Osp::System::SettingInfo;
    // Starts as the opposite of the expected answer, so a call that writes nothing is noticed.
    bool silent = true;
    Osp::Base::String language;
    EXPECT_EQ(SettingInfo::GetValue("SilentMode", silent), E_SUCCESS);
    EXPECT_FALSE(silent);
    EXPECT_EQ(SettingInfo::GetValue("Language", language), E_SUCCESS);
    EXPECT_EQ(language, Osp::Base::String("eng"));

    run.SetSetting("SilentMode", true);
    run.SetSetting("Language", std::string("fra"));
    EXPECT_EQ(SettingInfo::GetValue("SilentMode", silent), E_SUCCESS);
    EXPECT_TRUE(silent);
    EXPECT_EQ(SettingInfo::GetValue("Language", language), E_SUCCESS);
    // Follows the path a game takes, from the stored text to the language code.
    EXPECT_EQ(Osp::Locales::Locale::StringToLanguageCode(language), Osp::Locales::LANGUAGE_FRA);

    bool untouched = true;
    // Language holds text. Asking for it as a bool is an error that differs from a missing name,
    // and the variable keeps its value.
    EXPECT_EQ(SettingInfo::GetValue("Language", untouched), E_INVALID_ARG);
    EXPECT_TRUE(untouched);
    EXPECT_EQ(SettingInfo::GetValue("NoSuchSetting", untouched), E_OBJ_NOT_FOUND);
    // Removing a setting makes its name unknown; it does not go back to the default false.
    run.RemoveSetting("SilentMode");
    EXPECT_EQ(SettingInfo::GetValue("SilentMode", untouched), E_OBJ_NOT_FOUND);
    EXPECT_TRUE(untouched);
}

// These conversions need no running host, so this is a plain TEST without the fixture.
TEST(OspLocale, LanguageTextsToCodes)
{
    using namespace Osp::Locales;
    // French and German each have two accepted texts, and upper case works as well, as "GER"
    // shows. The text must be the whole three-letter code: "en" is too short and "english" is not
    // cut down to "eng".
    const struct {
        const char* text;
        LanguageCode code;
    } cases[] = {
        {"fra", LANGUAGE_FRA},  {"fre", LANGUAGE_FRA},    {"deu", LANGUAGE_DEU},         {"GER", LANGUAGE_DEU},
        {"ita", LANGUAGE_ITA},  {"spa", LANGUAGE_SPA},    {"eng", LANGUAGE_ENG},         {"jpn", LANGUAGE_JPN},
        {"", LANGUAGE_INVALID}, {"en", LANGUAGE_INVALID}, {"english", LANGUAGE_INVALID},
    };
    for (const auto& c : cases) EXPECT_EQ(Locale::StringToLanguageCode(c.text), c.code) << c.text;
    // The codes the game maps to its languages.
    EXPECT_EQ(LANGUAGE_FRA, 136);
    // The numbers themselves are fixed here because the game compares against them, so reordering
    // the enumeration would break it.
    EXPECT_EQ(LANGUAGE_DEU, 149);
    EXPECT_EQ(LANGUAGE_ITA, 201);
    EXPECT_EQ(LANGUAGE_SPA, 400);
    // Of the two texts read as German, this is the one written back.
    EXPECT_EQ(Locale::LanguageCodeToString(LANGUAGE_DEU), Osp::Base::String("deu"));
}

TEST_F(OspHeadlessRun, DateFollowsTheVirtualClockFromAFixedStart)
{
    Osp::Base::DateTime d;
    // The date comes from the virtual clock, not from the machine, so these values are the same on
    // each run.
    ASSERT_EQ(Osp::System::SystemTime::GetCurrentTime(Osp::System::WALL_TIME, d), E_SUCCESS);
    EXPECT_EQ(d.GetYear(), 2011);
    EXPECT_EQ(d.GetMonth(), 6);
    EXPECT_EQ(d.GetDay(), 1);
    EXPECT_EQ(d.GetHour(), 12);
    // Twelve hours lead from noon to midnight and so into day 2. The remaining 61500 ms are one
    // minute, one second and 500 ms, giving 00:01:01.500.
    run.AdvanceBy(12 * 3600 * 1000LL + 61500);
    ASSERT_EQ(Osp::System::SystemTime::GetCurrentTime(Osp::System::WALL_TIME, d), E_SUCCESS);
    EXPECT_EQ(d.GetDay(), 2);
    EXPECT_EQ(d.GetHour(), 0);
    EXPECT_EQ(d.GetMinute(), 1);
    EXPECT_EQ(d.GetTime().GetSeconds(), 1);
    EXPECT_EQ(d.GetTime().GetMilliseconds(), 500);
    EXPECT_EQ(Osp::System::SystemTime::GetCurrentTime(static_cast<Osp::System::TimeMode>(3), d), E_INVALID_ARG);
}

TEST_F(OspHeadlessRun, ScreenOnAndLogAreRecorded)
{
    EXPECT_FALSE(run.keepScreenOn());
    Osp::System::PowerManager::KeepScreenOnState(true, false);
    EXPECT_TRUE(run.keepScreenOn());
    // Formatted like printf, with the tag and line number put in front. The stored line has lost
    // its newline.
    __App_info("VYRE", 42, "%s-%d\n", "line", 7);
    ASSERT_EQ(run.logLines().size(), 1u);
    EXPECT_EQ(run.logLines()[0], "VYRE 42: line-7");
}

// Execute inside a test run: the whole life cycle on the calling thread.
TEST_F(OspHeadlessRun, ExecuteRunsTheLifeCycleUntilTheFrameLimit)
{
    // Declared before the hook because the application's callbacks write to it through references
    // while Execute is running.
    std::vector<std::string> seen;
    std::thread::id thread;
    FakeApp::setup() = [&](FakeApp& a) {
        // The frame limit below counts presented frames, so the application has to present them.
        a.presentFrames = true;
        // Noted during set-up and compared in each frame, to show that Execute starts no thread of
        // its own for the application.
        thread = std::this_thread::get_id();
        a.onFrame = [&](FakeApp& self) {
            EXPECT_EQ(std::this_thread::get_id(), thread);
            seen.push_back("frame@" + std::to_string(osptest::ticks()) +
                           " instance=" + (Osp::App::Application::GetInstance() == &self ? "yes" : "no"));
        };
    };
    // Three frames and no time limit; -1 switches a limit off.
    run.SetExecuteLimits(3, -1);
    Osp::Base::Collection::ArrayList args;
    ASSERT_EQ(args.Construct(), E_SUCCESS);
    // Execute works on the fixture's run, which is why the limits set above apply and
    // framesPresented() can be read afterwards.
    EXPECT_EQ(Osp::App::Application::Execute(&FakeApp::Create, &args), E_SUCCESS);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"frame@10 instance=yes", "frame@20 instance=yes", "frame@30 instance=yes"}));
    EXPECT_EQ(run.framesPresented(), 3);
    EXPECT_EQ(FakeApp::current(), nullptr) << "deleted after OnAppTerminating";
}

TEST_F(OspHeadlessRun, ExecuteEndsWhenTheApplicationAsksForIt)
{
    FakeApp::setup() = [&](FakeApp& a) {
        a.onFrame = [&](FakeApp& self) {
            // The second frame comes at 20, and Execute returns without waiting for the frame that
            // would follow at 30.
            if (self.framesRun == 2) self.Terminate();
        };
    };
    EXPECT_EQ(Osp::App::Application::Execute(&FakeApp::Create, nullptr), E_SUCCESS);
    EXPECT_EQ(run.Now(), 20);
}

TEST_F(OspHeadlessRun, ExecuteReportsARefusedStartWithoutTerminating)
{
    std::vector<std::string> journal;
    FakeApp::setup() = [&](FakeApp& a) {
        a.journal = &journal;
        // A false answer from the start makes Execute fail before the application is brought to
        // the foreground.
        a.onInit = [](FakeApp&) { return false; };
    };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Osp::App::Application::Execute(&FakeApp::Create, nullptr), E_INIT_FAILED);
    // Taking the text also ends the capture, so the two Execute calls at the end are not part of
    // it.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "vyre: the application did not start\n");
    EXPECT_EQ(FakeApp::current(), nullptr);
    EXPECT_EQ(journal, std::vector<std::string>{"init"}) << "no foreground, no termination";
    EXPECT_EQ(Osp::App::Application::Execute(nullptr, nullptr), E_INVALID_ARG);
    // A factory that returns no application is treated as a bad argument, like a missing factory,
    // and not as a failed start.
    EXPECT_EQ(Osp::App::Application::Execute([]() -> Osp::App::Application* { return nullptr; }, nullptr),
              E_INVALID_ARG);
}

TEST_F(OspHeadlessRun, ExecuteStopsAtTheTimeLimitWhenNothingElseEndsIt)
{
    // No frame limit, and 95 ms lies between the frames at 90 and 100. The clock must stop at the
    // limit itself and not at the nearest frame.
    run.SetExecuteLimits(-1, 95);
    EXPECT_EQ(Osp::App::Application::Execute(&FakeApp::Create, nullptr), E_SUCCESS);
    EXPECT_EQ(run.Now(), 95);
}

}  // namespace
