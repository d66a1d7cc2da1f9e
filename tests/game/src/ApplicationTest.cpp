// The application driven through the headless host on its virtual clock: start-up,
// frame timing, background and foreground, state switches, touches and side keys.
#include "SpineTestSupport.h"

#include "video/COpenGLESDriver.h"

#include <osp/HostControl.h>

#include <EGL/egl.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{

using osp::control::HeadlessRun;

// Notes the virtual time of every frame (the runtime's updateables run once per frame).
class FrameProbe : public IUpdateable
{
public:
    // The probe binds to the fixture's pointer itself, not to the host it points at. The pointer
    // is still null when the probe is built, and SetUp fills it in later.
    explicit FrameProbe(HeadlessRun*& run, EventLog& log) : m_run(run), m_log(log) {}
    void OnUpdate(unsigned elapsedMs) override
    {
        times.push_back(m_run->Now());
        // This line marks where the updateables run within a frame, so the order tests can tell
        // what a state does before them (update, switch) from what it does after (render).
        m_log.Add("updateables");
    }
    std::vector<long long> times;

private:
    HeadlessRun*& m_run;
    EventLog& m_log;
};

class InterruptionProbe : public IInterruptionListener
{
public:
    void OnInterrupt() override { ++interrupts; }
    void OnResume() override { ++resumes; }
    int interrupts = 0;
    int resumes = 0;
};

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application keeps its state in globals and singletons, so the reset runs before as
        // well as after each test. A test then doesn't depend on what ran earlier in the process.
        ResetSpine();
        m_run = std::make_unique<HeadlessRun>();
        run = m_run.get();
    }

    void TearDown() override
    {
        // The host is destroyed first, so ResetSpine runs with no host left. The refused-start
        // test replaces its host in the same order.
        m_run.reset();
        run = nullptr;
        ResetSpine();
    }

    // Starts the application and puts the probes in place.
    bool Start()
    {
        // Start-up reads settings and faults, so a test that needs one sets it on the host before
        // calling this. The first state is already current on return, before any frame has run.
        if (!run->Initialize(RiviDeru11::CreateInstance))
            return false;
        // The device exists only once Initialize has succeeded, so the probes can't be registered
        // earlier. They are fixture members and outlive the host, which TearDown destroys.
        Device::GetInstance()->AddUpdateable(&frames);
        Device::GetInstance()->AddInterruptionListener(&interruptions);
        return true;
    }

    VyreGame* Game() { return VyreGame::GetInstance(); }

    // Delivers events until n more frames have run.
    void RunFrames(size_t n)
    {
        // The target is relative to the frames already noted, so calls add up. An event need not
        // be a frame, hence the loop. Event::None means nothing is left to happen, and the
        // assertion then ends what would be an endless wait. It leaves only this helper, so the
        // calling test goes on.
        const size_t target = frames.times.size() + n;
        while (frames.times.size() < target)
            ASSERT_NE(run->RunToNextEvent(), osp::control::Event::None);
    }

    // Makes a probe state current at the next frame.
    ProbeState* EnterProbe(const char* name)
    {
        // The game takes the state over: it deletes it after its exit, or at once if another
        // request came first. The returned pointer is therefore good only until the next switch.
        ProbeState* state = new ProbeState(name, log);
        Game()->SetNextState(state);
        // The switch happens at the end of a frame's update, so one frame is enough to enter the
        // state, and that same frame already renders it.
        RunFrames(1);
        return state;
    }

    std::unique_ptr<HeadlessRun> m_run;
    // A plain pointer beside the owner, because the frame probe needs a pointer variable to refer
    // to. It must be set again whenever m_run is replaced.
    HeadlessRun* run = nullptr;
    EventLog log;
    // Declared after run and log, since members are built in declaration order and the probe takes
    // references to both.
    FrameProbe frames{run, log};
    InterruptionProbe interruptions;
};

TEST_F(ApplicationTest, FirstFrameComesTenMillisecondsAfterTheFirstForeground)
{
    ASSERT_TRUE(Start());
    EXPECT_TRUE(run->keepScreenOn());
    run->AdvanceBy(200);
    EXPECT_TRUE(frames.times.empty()) << "no frame before the first foreground";

    run->Foreground();
    RunFrames(3);
    // Foreground came at 200 ms and starts the timer, so the first frame falls at 200 + 10 = 210.
    EXPECT_EQ(frames.times[0], 210);
    // Without frame cost each frame follows the previous one by the timer's 10 ms.
    EXPECT_EQ(frames.times[1], 220);
    EXPECT_EQ(frames.times[2], 230);
}

TEST_F(ApplicationTest, NextFrameStartsTenMillisecondsAfterACostlyFrameEnds)
{
    ASSERT_TRUE(Start());
    // The timer is armed again when a frame ends, so the cost adds to the interval: 40 + 10 = 50
    // ms. A timer running beside the frame would give less.
    run->SetFrameCost(40);
    run->Foreground();
    RunFrames(61);
    for (size_t i = 1; i < frames.times.size(); ++i)
        ASSERT_EQ(frames.times[i] - frames.times[i - 1], 50) << "frame " << i;
    // 50 ms per frame: 20 frames per second, not 25.
    EXPECT_EQ(Device::GetInstance()->GetCurrentFPS(), 20);
}

TEST_F(ApplicationTest, FrameRateIsFirstMeasuredOnceASecondHasAccumulated)
{
    ASSERT_TRUE(Start());
    // Each frame takes 6 + 10 = 16 ms. 62 frames make 992 ms, short of a second, so the rate still
    // reads 0; the 63rd brings 1008 ms. The rate is a whole number: 1000 / 16 = 62.5 reads as 62.
    run->SetFrameCost(6);
    run->Foreground();
    RunFrames(62);
    EXPECT_EQ(Device::GetInstance()->GetCurrentFPS(), 0);
    RunFrames(1);
    EXPECT_EQ(Device::GetInstance()->GetCurrentFPS(), 62);
}

TEST_F(ApplicationTest, BackgroundStopsFramesAndInterruptsOnceForegroundRestartsThem)
{
    ASSERT_TRUE(Start());
    ProbeState* state = nullptr;
    run->Foreground();
    state = EnterProbe("A");
    ASSERT_EQ(Game()->GetCurrentState(), state);
    RunFrames(2);

    run->Background();
    // The checks follow Background directly, with no frame between, so the listener, the current
    // state and the global flags must all be told within that call.
    EXPECT_EQ(interruptions.interrupts, 1);
    EXPECT_EQ(log.Count("A interrupt"), 1);
    EXPECT_TRUE(Device::GetInstance()->IsInterrupted());
    EXPECT_TRUE(bSplashInterrupt);
    EXPECT_TRUE(isSkipUpdateSound);

    // The count doubles as the index of the first frame after the return to the foreground, which
    // the last checks use.
    const size_t framesBefore = frames.times.size();
    run->AdvanceBy(1000);
    EXPECT_EQ(frames.times.size(), framesBefore) << "no frame runs in the background";

    run->Background();
    EXPECT_EQ(interruptions.interrupts, 1) << "a second background does not interrupt again";
    EXPECT_EQ(log.Count("A interrupt"), 1);

    const long long back = run->Now();
    run->Foreground();
    EXPECT_EQ(interruptions.resumes, 1);
    EXPECT_EQ(log.Count("A resume"), 1);
    EXPECT_FALSE(bSplashInterrupt);
    EXPECT_FALSE(isSkipUpdateSound);
    RunFrames(2);
    // The timer starts afresh at the foreground: the first frame comes 10 ms after it, and the
    // 1000 ms spent in the background bring no burst of overdue frames.
    EXPECT_EQ(frames.times[framesBefore], back + 10);
    EXPECT_EQ(frames.times[framesBefore + 1], back + 20);
}

TEST_F(ApplicationTest, OnlyTheFirstOfTwoStateRequestsInOneUpdateIsEntered)
{
    ASSERT_TRUE(Start());
    run->Foreground();
    ProbeState* a = EnterProbe("A");
    a->onUpdate = [this, a]() {
        a->onUpdate = nullptr;
        Game()->SetNextState(new ProbeState("B", log));
        Game()->SetNextState(new ProbeState("C", log));
    };
    // Drops the lines from A's own creation and entry, so the expected list starts with the update
    // that makes the requests.
    log.lines.clear();
    RunFrames(2);

    // B holds the pending place, so C is deleted as soon as it is requested. The switch follows
    // A's update within the same frame, so A isn't rendered again and B is rendered without an
    // update of its own first. The second frame shows B running on, with no late entry of C.
    const std::vector<std::string> expected = {
        "A update", "B created",   "C created", "C deleted", "A exit",      "A deleted",
        "B enter",  "updateables", "B render",  "B update",  "updateables", "B render",
    };
    EXPECT_EQ(log.lines, expected);
}

TEST_F(ApplicationTest, StateRequestedByATouchIsEnteredAtTheEndOfTheNextUpdate)
{
    ASSERT_TRUE(Start());
    run->Foreground();
    ProbeState* a = EnterProbe("A");
    a->onTouchDown = [this]() { Game()->SetNextState(new ProbeState("B", log)); };
    log.lines.clear();

    run->TouchPressed(120, 80, 0);
    EXPECT_TRUE(log.lines.empty()) << "touches wait in the queue for the next frame";
    RunFrames(2);

    // Queued touches are handed out after the state's update, too late for that frame's switch. A
    // is therefore rendered once more and updated again before B enters, one frame later than for
    // a request made in the update itself.
    const std::vector<std::string> expected = {
        "A update", "A touch",   "B created", "updateables", "A render", "A update",
        "A exit",   "A deleted", "B enter",   "updateables", "B render",
    };
    EXPECT_EQ(log.lines, expected);
}

TEST_F(ApplicationTest, TouchReachesTheStateWithItsPointIdentifierAndKindDividedByTheScreenScale)
{
    ASSERT_TRUE(Start());
    run->Foreground();
    const struct
    {
        float scale;
        std::vector<std::string> expected;
    } cases[] = {
        {1.0f, {"down 11,21 #0", "down 31,41 #7", "moved 35,47 #7", "up 799,479 #0", "up 36,48 #7"}},
        // Divided, then truncated toward zero.
        {2.0f, {"down 5,10 #0", "down 15,20 #7", "moved 17,23 #7", "up 399,239 #0", "up 18,24 #7"}},
    };
    for (const auto& c : cases) {
        // A fresh state for each scale, so its list of touches starts empty.
        ProbeState* a = EnterProbe("A");
        g_fScreenScale = c.scale;
        // Two fingers overlap, and the second has identifier 7, so a touch must be matched by its
        // identifier and not by its position in a list.
        run->TouchPressed(11, 21, 0);
        run->TouchPressed(31, 41, 7);
        run->TouchMoved(35, 47, 7);
        run->TouchReleased(799, 479, 0);
        run->TouchReleased(36, 48, 7);
        // The scale is back at 1 before the frame that delivers the touches. The halved points,
        // such as 31 / 2 = 15.5 cut to 15, thus show that the division is done when a touch
        // arrives, not when the queue is emptied.
        g_fScreenScale = 1.0f;
        EXPECT_TRUE(a->touches.empty()) << "touches wait for the next frame";
        RunFrames(1);
        EXPECT_EQ(a->touches, c.expected) << "scale " << c.scale;
        EXPECT_EQ(CTouchScreen::GetInstance()->GetTouchCount(), 0);
    }
}

TEST_F(ApplicationTest, SideKeysMoveBothMasterVolumesWithinZeroToOne)
{
    ASSERT_TRUE(Start());
    struct Case
    {
        float start;
        Osp::Ui::KeyCode key;
        float expected;
    };
    // A step is 0.1: 0.95 going up would pass 1 and stops there, 0.05 going down stops at 0, and a
    // key that isn't a side key changes nothing. The middle cases are written as sums so that they
    // round as the game's own arithmetic does, since the comparison is exact.
    const Case cases[] = {
        {0.95f, Osp::Ui::KEY_SIDE_UP, 1.0f},
        {1.0f, Osp::Ui::KEY_SIDE_UP, 1.0f},
        {0.5f, Osp::Ui::KEY_SIDE_UP, 0.5f + 0.1f},
        {0.05f, Osp::Ui::KEY_SIDE_DOWN, 0.0f},
        {0.0f, Osp::Ui::KEY_SIDE_DOWN, 0.0f},
        {0.5f, Osp::Ui::KEY_SIDE_DOWN, 0.5f - 0.1f},
        {0.5f, Osp::Ui::KEY_OK, 0.5f},
    };
    for (const Case& c : cases) {
        Game()->SetMasterSoundVolume(c.start);
        Game()->SetMasterMusicVolume(c.start);
        // The volume moves on the press itself, without a frame or a foreground. The release
        // afterwards keeps the key from staying held into the next case.
        run->KeyPressed(c.key);
        EXPECT_EQ(Game()->GetMasterSoundVolume(), c.expected) << c.start << " key " << c.key;
        EXPECT_EQ(Game()->GetMasterMusicVolume(), c.expected) << c.start << " key " << c.key;
        run->KeyReleased(c.key);
    }
}

TEST_F(ApplicationTest, SideKeysRaiseTheirFlagUntilReleased)
{
    ASSERT_TRUE(Start());
    run->KeyPressed(Osp::Ui::KEY_SIDE_UP);
    EXPECT_TRUE(bVolumeUpPress);
    EXPECT_FALSE(bVolumeDownPress);
    // Up is still held here. Each key has its own flag, so pressing or releasing one leaves the
    // other as it was.
    run->KeyPressed(Osp::Ui::KEY_SIDE_DOWN);
    EXPECT_TRUE(bVolumeDownPress);
    run->KeyReleased(Osp::Ui::KEY_SIDE_UP);
    EXPECT_FALSE(bVolumeUpPress);
    EXPECT_TRUE(bVolumeDownPress);
    run->KeyReleased(Osp::Ui::KEY_SIDE_DOWN);
    EXPECT_FALSE(bVolumeDownPress);
}

TEST_F(ApplicationTest, SilentModeSilencesBothVolumesUntilTheyAreChanged)
{
    ASSERT_TRUE(Start());
    Game()->SetMasterSoundVolume(0.6f);
    Game()->SetMasterMusicVolume(0.7f);
    run->Foreground();
    EXPECT_EQ(Game()->GetMasterSoundVolume(), 0.6f);
    EXPECT_EQ(Game()->GetMasterMusicVolume(), 0.7f);

    run->Background();
    // The setting changes while the application is in the background, and the next foreground
    // picks it up.
    run->SetSetting("SilentMode", true);
    run->Foreground();
    EXPECT_TRUE(isSilentMode);
    EXPECT_EQ(Game()->GetMasterSoundVolume(), 0.0f);
    EXPECT_EQ(Game()->GetMasterMusicVolume(), 0.0f);

    run->Background();
    run->SetSetting("SilentMode", false);
    run->Foreground();
    EXPECT_FALSE(isSilentMode);
    // Leaving silent mode clears the flag but doesn't bring back 0.6 and 0.7: the earlier volumes
    // aren't restored, and both stay at 0 until something sets them.
    EXPECT_EQ(Game()->GetMasterSoundVolume(), 0.0f);
    EXPECT_EQ(Game()->GetMasterMusicVolume(), 0.0f);
}

TEST_F(ApplicationTest, SilentModeAtStartSilencesBothVolumes)
{
    run->SetSetting("SilentMode", true);
    ASSERT_TRUE(Start());
    EXPECT_EQ(Game()->GetMasterSoundVolume(), 0.0f);
    EXPECT_EQ(Game()->GetMasterMusicVolume(), 0.0f);
}

TEST_F(ApplicationTest, StartUpLeavesTheFirstStateCurrentAndTheDefaultsInPlace)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(Game(), nullptr);
    ASSERT_NE(Game()->GetCurrentState(), nullptr);
    // No frame has run yet, so the first state is entered during start-up itself and not by a
    // frame's switch.
    EXPECT_STREQ(Game()->GetCurrentState()->GetName(), "GSInit");
    EXPECT_EQ(VyreGame::kScreenDimensions[0], 800);
    EXPECT_EQ(VyreGame::kScreenDimensions[1], 480);
    EXPECT_EQ(Game()->GetMasterSoundVolume(), 0.8f);
    EXPECT_EQ(Game()->GetMasterMusicVolume(), 0.8f);
    EXPECT_NE(CEngine::s_driver, nullptr);
    EXPECT_NE(__pAccelPlayer, nullptr);
    EXPECT_TRUE(__pAccelPlayer->IsStarted());
    EXPECT_STREQ(m_gAppPath, "/Home/");

    // The first state's first update hands over to the splash screens.
    run->Foreground();
    RunFrames(5);
    EXPECT_STREQ(Game()->GetCurrentState()->GetName(), "GSSplash");
    EXPECT_EQ(run->framesPresented(), 5);
}

TEST_F(ApplicationTest, WithoutStoredSettingsTheLanguageComesFromThePlatform)
{
    // The platform gives a three-letter code; the game turns it into its own two-letter one and a
    // matching index.
    run->SetSetting("Language", std::string("spa"));
    ASSERT_TRUE(Start());
    EXPECT_STREQ(Game()->GetLanguage(), "ES");
    EXPECT_EQ(Game()->GetLanguageIndex(), 1);
}

TEST_F(ApplicationTest, ARefusedStartLeavesNothingOfItBehind)
{
    using engine::video::COpenGLESDriver;
    struct Case
    {
        const char* name;
        // A pointer to one of the host's fault switches, so that each row can name the one to turn
        // on.
        bool osp::control::Faults::*fault;
    };
    // The first fails before the engine exists, the others after it was made.
    const Case cases[] = {
        {"no application frame", &osp::control::Faults::noAppFrame},
        {"no multi-point touch", &osp::control::Faults::refuseMultipoint},
        {"no key listener", &osp::control::Faults::refuseKeyListener},
        {"no timer", &osp::control::Faults::refuseTimer},
    };
    for (const Case& c : cases) {
        // Each case needs a host of its own, as a fault stays set and a start can leave globals
        // behind. The host from SetUp is replaced too.
        m_run.reset();
        ResetSpine();
        m_run = std::make_unique<HeadlessRun>();
        run = m_run.get();
        run->faults().*c.fault = true;
        EXPECT_FALSE(run->Initialize(RiviDeru11::CreateInstance)) << c.name;
        // The platform skips OnAppTerminating after a refused start.
        EXPECT_EQ(COpenGLESDriver::GLDisplay, EGL_NO_DISPLAY) << c.name;
        EXPECT_EQ(COpenGLESDriver::GLContext, EGL_NO_CONTEXT) << c.name;
        EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT) << c.name;
        EXPECT_EQ(CEngine::s_device, nullptr) << c.name;
        EXPECT_EQ(CEngine::s_driver, nullptr) << c.name;
        EXPECT_EQ(VyreGame::GetInstance(), nullptr) << c.name;
        EXPECT_EQ(Device::s_instance, nullptr) << c.name;
        EXPECT_EQ(__pAccelPlayer, nullptr) << c.name;
        EXPECT_EQ(RiviDeru11::pAppFrame, nullptr) << c.name;
        // A timer left running would present frames during this second.
        run->AdvanceBy(1000);
        EXPECT_EQ(run->framesPresented(), 0) << c.name;
    }
}

TEST_F(ApplicationTest, MissingAccelerometerDoesNotStopTheStart)
{
    run->faults().noAccelerometer = true;
    ASSERT_TRUE(Start());
    // The player object is still made without a sensor; it just isn't started, so callers must not
    // take a non-null pointer as a working sensor.
    EXPECT_FALSE(__pAccelPlayer->IsStarted());
}

TEST_F(ApplicationTest, TerminationLogsAndStopsTheSensor)
{
    ASSERT_TRUE(Start());
    run->Foreground();
    RunFrames(1);
    EXPECT_TRUE(run->Terminate());
    bool logged = false;
    // The line is searched for as a part, so whatever the log puts around the text doesn't matter.
    for (const std::string& line : run->logLines())
        logged = logged || line.find("RiviDeru11-~RiviDeru11-1") != std::string::npos;
    EXPECT_TRUE(logged);
    // The player is still there after termination, stopped but not deleted.
    EXPECT_FALSE(__pAccelPlayer->IsStarted());
    EXPECT_EQ(m_gAppPath, nullptr);
    const size_t framesAfter = frames.times.size();
    run->AdvanceBy(100);
    // Ten timer intervals pass without a frame, so termination has stopped the timer as well.
    EXPECT_EQ(frames.times.size(), framesAfter);
}

TEST_F(ApplicationTest, TiltSamplesArriveAsXMinusYZAndTheirChange)
{
    ASSERT_TRUE(Start());
    run->SetTilt(0.25f, 0.5f, 0.75f);
    // Samples arrive on the virtual clock alone; the application hasn't been brought to the
    // foreground.
    run->AdvanceBy(100);
    EXPECT_EQ(accBase[0], 0.25f);
    EXPECT_EQ(accBase[1], -0.5f);
    EXPECT_EQ(accBase[2], 0.75f);
    run->SetTilt(0.5f, 0.5f, 0.5f);
    run->AdvanceBy(100);
    // The change is the new sample less the old one: 0.5 - 0.25 = 0.25 for x, nothing for y, 0.5 -
    // 0.75 = -0.25 for z. These values are exact in binary, so they can be compared for equality.
    EXPECT_EQ(accD[0], 0.25f);
    EXPECT_EQ(accD[1], 0.0f);
    EXPECT_EQ(accD[2], -0.25f);
    // The samples are the game's globals: a later suite's flight would steer by them.
    for (int i = 0; i < 3; ++i)
        accBase[i] = accD[i] = 0.f;
}

TEST_F(ApplicationTest, RedirectLinkIsFilledOnceAndLaterRequestsAreIgnored)
{
    ASSERT_TRUE(Start());
    Game()->OpenTwitter(u"text", u"more", 0);
    // Kept as a copy of its own, so the comparison after the second request is against the first
    // link's text.
    const std::string link = Device::GetInstance()->GetRedirectLink().c_str();
    EXPECT_NE(link.find("/redir/?from=VYRE&op=IPHO&pp=1&t=twitter&game=VYRE&ver=1.0.9&lg=EN&country=US"
                        "&d=ThisIsAModel&f=ThisIsAnOsVersion&udid=ThisIsAUniqueHash"),
              std::string::npos)
        << link;
    EXPECT_FALSE(Device::GetInstance()->IsUserInteractionEnabled());
    Device::GetInstance()->OpenRedirectURL("other <CODE>", u"", u"", 0);
    EXPECT_EQ(std::string(Device::GetInstance()->GetRedirectLink().c_str()), link);
}

TEST_F(ApplicationTest, OspMainRunsTheApplicationAndAnswersZero)
{
    // Ends the run after three frames; without a limit OspMain would have no reason to return
    // here. It isn't given the host, yet the frames are counted on the one SetUp made.
    run->SetExecuteLimits(3, -1);
    char program[] = "vyre";
    char* argv[] = {program, nullptr};
    EXPECT_EQ(OspMain(1, argv), 0);
    EXPECT_EQ(run->framesPresented(), 3);
}

} // namespace
