// The game's sound system in the running application: the settings store of a
// first start, and the audio output stopped in the background and primed again
// at the next foreground.
#include "SpineTestSupport.h"

#include "VozEZ_BADA/BadaSound.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace
{

using osp::control::HeadlessRun;
using namespace Osp::Media;

class SoundLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSpine();
        run = std::make_unique<HeadlessRun>();
    }
    void TearDown() override
    {
        ResetSpine();
        run.reset();
    }
    std::string ReadHome(const char* name) const
    {
        std::ifstream in(run->home() + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<HeadlessRun> run;
};

TEST_F(SoundLifecycleTest, AFirstStartWritesTheSoundSettingsWithTheirDefaults)
{
    ASSERT_TRUE(run->Initialize(RiviDeru11::CreateInstance));
    EXPECT_EQ(ReadHome("Vyre_sound.cfg"), std::string("\x01\x01\xCD\xCC\x4C\x3F\xCD\xCC\x4C\x3F", 10));
    ASSERT_TRUE(BadaSoundGetAudioOut());
    EXPECT_EQ(BadaSoundGetAudioOut()->GetState(), AUDIOOUT_STATE_PLAYING) << "the sound manager opened the output";
}

TEST_F(SoundLifecycleTest, TheBackgroundStopsTheOutputAndLaterForegroundsPrimeItAgain)
{
    ASSERT_TRUE(run->Initialize(RiviDeru11::CreateInstance));
    AudioOut* out = BadaSoundGetAudioOut();
    run->Foreground();
    EXPECT_EQ(out->GetState(), AUDIOOUT_STATE_PLAYING) << "the first foreground leaves the output alone";
    run->AdvanceBy(500);

    run->Background();
    EXPECT_EQ(out->GetState(), AUDIOOUT_STATE_UNPREPARED);
    const int ends = run->bufferEndEvents();
    run->AdvanceBy(2000);
    EXPECT_EQ(run->bufferEndEvents(), ends) << "no buffer plays in the background";

    run->Foreground();
    EXPECT_EQ(out->GetState(), AUDIOOUT_STATE_PLAYING);
    const size_t at = run->capturedAudio().size();
    run->AdvanceBy(1000);
    EXPECT_EQ(run->bufferEndEvents(), ends + 14) << "three buffers of silence, then the mix again";
    EXPECT_EQ(run->capturedAudio().size(), at + 14 * 1536);

    // A foreground while the output is not unprepared leaves it as it is.
    out->Stop();
    run->Foreground();
    EXPECT_EQ(out->GetState(), AUDIOOUT_STATE_STOPPED);
}

} // namespace
