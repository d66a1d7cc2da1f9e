// The front end in the running application on the headless host: the movie
// "VYREmenu.swf" as the build writes it, its states, and what the splash, the
// main menu, the dialogs, the options, the initial settings and the profile
// screen do with the fscommands their buttons send.
#include "DemoHome.h"
#include "SpineTestSupport.h"

#include "game/UI_SWF/SWFMainMenu.h"
#include "game/UI_SWF/SWFOptionsMenu.h"
#include "game/UI_SWF/SWFProfileMenu.h"
#include "menufx/MenuFX.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Counts the runtime's frames.
class FrameCounter : public IUpdateable
{
public:
    void OnUpdate(unsigned elapsedMs) override { ++frames; }
    size_t frames = 0;
};

class FrontEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSpine();
        m_run = std::make_unique<osp::control::HeadlessRun>();
        run = m_run.get();
        CopyDemoContent(run->home());
    }
    void TearDown() override
    {
        ResetSpine();
        m_run.reset();
    }

    // Starts the game straight into the front end (input block over).
    void Start(bool withProfile = true)
    {
        if (withProfile)
            WriteDemoProfile(run->home(), 0);
        ASSERT_TRUE(run->Initialize(RiviDeru11::CreateInstance));
        Device::GetInstance()->AddUpdateable(&counter);
        run->Foreground();
        Enter(new GSMenuSWF());
        Game()->SetInputBlockCounter(0);
    }
    void Enter(GameState* state)
    {
        Game()->SetNextState(state);
        RunFrames(1);
    }
    void RunFrames(size_t n)
    {
        const size_t target = counter.frames + n;
        while (counter.frames < target)
            ASSERT_NE(run->RunToNextEvent(), osp::control::Event::None);
    }
    // What a button sends on release, then a frame.
    void Press(std::initializer_list<std::pair<const char*, const char*>> commands)
    {
        for (const auto& c : commands)
            Menu()->OnFSCommand(c.first, c.second);
        RunFrames(1);
    }

    void Tap(int x, int y)
    {
        run->TouchPressed(x, y, 0);
        RunFrames(2);
        run->TouchReleased(x, y, 0);
        RunFrames(2);
    }

    VyreGame* Game() { return VyreGame::GetInstance(); }
    SWFMainMenu* Holder() { return Game()->m_mainMenu; }
    MenuFX* Menu() { return Holder()->m_pMenuFX; }
    std::string Top() { return Menu()->GetCurrentState() ? Menu()->GetCurrentState()->GetName() : ""; }
    std::string Text(const char* path)
    {
        const char* text = Menu()->GetText(path);
        return text ? text : "(none)";
    }
    template <class T>
    T* State(const char* name)
    {
        return dynamic_cast<T*>(Menu()->GetState(name));
    }

    std::unique_ptr<osp::control::HeadlessRun> m_run;
    osp::control::HeadlessRun* run = nullptr;
    FrameCounter counter;
};

TEST_F(FrontEndTest, TheMovieHoldsEveryStateInOrderAndTheFirstEntryOpensTheSplash)
{
    Start();
    ASSERT_NE(Menu(), nullptr);
    ASSERT_EQ(Holder()->m_states.size(), size_t(SWFMainMenu::kStateCount));
    for (int i = 0; i < SWFMainMenu::kStateCount; ++i) {
        AbstractMenu* state = Holder()->m_states[i];
        EXPECT_STREQ(state->GetName(), SWFMainMenu::kStateNames[i]);
        EXPECT_NE(state->GetCharacter(), nullptr) << state->GetName() << " is a clip of the movie";
        EXPECT_EQ(state->m_holder, Holder());
    }
    EXPECT_EQ(Top(), "btnSplashMenu");
    EXPECT_EQ(Menu()->GetStackSize(), 1);
    EXPECT_FALSE(Menu()->IsVisible("BG"));
    EXPECT_FALSE(Menu()->IsVisible("BGLines"));
    EXPECT_FALSE(Menu()->IsVisible("MainMenu")) << "states are hidden until pushed";
}

// Taps on the movie's own buttons: the splash is one button as a whole.
TEST_F(FrontEndTest, TapsOnTheSplashAndOnPlayOpenTheMainMenuAndTheLevelSelection)
{
    Start();
    Tap(400, 240);
    EXPECT_EQ(Top(), "MainMenu");
    EXPECT_TRUE(Menu()->IsVisible("BG"));
    EXPECT_TRUE(Menu()->IsVisible("BGLines"));
    Tap(260, 124);
    EXPECT_EQ(Top(), "levelSelection");
    EXPECT_FALSE(Menu()->IsVisible("MainMenu")) << "the common push hides the state that pushed";
}

} // namespace
