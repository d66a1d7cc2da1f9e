// The sound manager with its streamed sounds, played through the mixer into the
// headless host's audio capture: what comes out is sox's decode of each file times
// the gain, stream by stream, and a tone is heard at its pitch and level; and the
// settings and playlist stores.
#include "SoundTestSupport.h"

#include "BaiGlobals.h"
#include "CAdpcmMusic.h"
#include "CMSWavStreamedSound.h"
#include "CMediaPlayer.h"
#include "CSoundManager.h"
#include "CSoundPackDef.h"
#include "Device.h"
#include "IMusic.h"
#include "io/CStorageItemVector.h"
#include "VozEZ_BADA/BadaSound.h"
#include "VozEZ_BADA/vozez.h"

#include "osp/HostControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

using namespace soundtest;
using osp::control::HeadlessRun;

namespace {

class TestSoundManager : public CSoundManager
{
public:
    const char* GetName() override { return "Vyre"; }
};

const unsigned kMenuBack = soundrow::kMenuBack;
const unsigned kMenuBrowse = soundrow::kMenuBrowse;
const int kTitleMusic = musicrow::kTitle;

// The log lines from index from on that hold text (the debug lines go to the log,
// never to standard output).
size_t LinesWith(const std::vector<std::string>& lines, size_t from, const char* text)
{
    size_t n = 0;
    for (size_t i = from; i < lines.size(); ++i)
        n += lines[i].find(text) != std::string::npos;
    return n;
}

// The gain the mixer uses for master x own x 0.1.
int FixedGain(float master, float own) { return static_cast<int>(master * own * 0.1f * 16384.0f); }

// What a stream played at its own rate must come out as: the samples sox decodes
// from its file, each times the gain (16384 is 1), rounded.
std::vector<int> Scaled(const std::vector<int16_t>& samples, int gain)
{
    std::vector<int> out;
    for (int16_t sample : samples)
        out.push_back(static_cast<int>(std::lround(sample * (gain / 16384.0))));
    return out;
}

// How far a sample of one source may lie from the exact product: a few steps of
// 16 bits, the fixed point's rounding (some 80 dB under full scale), where a
// sample of noise lost, repeated or scaled wrongly lies hundreds away.
const int kRounding = 4;

int16_t Clamp(int v) { return static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v); }

class SoundManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(run.home() + "/sound");
        isSilentMode = false;
        isSkipUpdateSound = false;
    }
    void TearDown() override
    {
        delete manager;
        delete Device::s_instance;
        isSilentMode = false;
    }

    std::string Host(const std::string& name) const { return run.home() + "/" + name; }
    void MakeSound(unsigned index, const std::string& seconds, const std::string& synth)
    {
        ASSERT_TRUE(MakeAdpcm(Host(CSoundPackDef::s_sounds[index].name), 22050, 1, seconds, synth));
    }
    void MakeMusic(int index, const std::string& seconds, const std::string& synth)
    {
        ASSERT_TRUE(MakeAdpcm(Host(CSoundPackDef::s_music[index].name), 22050, 1, seconds, synth));
    }
    // sox's decode of a sound file of the home folder.
    std::vector<int16_t> Reference(const char* name) { return SoxDecode(Host(name)); }
    void Start()
    {
        manager = new TestSoundManager();
        manager->Init(new CSoundPackDef());
    }
    void Load(unsigned index)
    {
        manager->SetSoundNeeded(index, true);
        manager->RefreshSounds();
    }
    // One 10 ms frame: the clock moves (buffer ends mix), then the manager's update.
    void Frame(int ms = 10)
    {
        run.AdvanceBy(ms);
        manager->OnUpdate(static_cast<unsigned>(ms));
    }
    // Frames until the sound's status is 2 (at most limit frames); answers how many ran.
    int PlayOut(unsigned index, int limit = 1000)
    {
        int n = 0;
        while (manager->GetSoundStatus(index) != 2 && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
    // The output plays three buffers behind the mix: frames until they are out.
    void Drain()
    {
        for (int i = 0; i < 30; ++i)
            Frame();
    }
    const std::vector<int16_t>& Captured() const { return run.capturedAudio(); }
    // Index in the capture where expected starts (each sample within tolerance), or -1.
    long Find(const std::vector<int>& expected, size_t from = 0, int tolerance = kRounding) const
    {
        const auto& c = Captured();
        const auto near = [tolerance](int e, int16_t s) { return std::abs(e - s) <= tolerance; };
        for (size_t k = from; k + expected.size() <= c.size(); ++k) {
            if (!near(expected[0], c[k]))
                continue;
            if (std::equal(expected.begin(), expected.end(), c.begin() + static_cast<long>(k), near))
                return static_cast<long>(k);
        }
        return -1;
    }
    bool SilentFrom(size_t from) const
    {
        const auto& c = Captured();
        return std::all_of(c.begin() + static_cast<long>(std::min(from, c.size())), c.end(),
                           [](int16_t s) { return s == 0; });
    }

    HeadlessRun run;
    TestSoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, AStreamedSoundComesOutAsItsSamplesTimesTheGain)
{
    MakeSound(kMenuBack, "0.5", "whitenoise");
    Start();
    Load(kMenuBack);
    ASSERT_TRUE(manager->IsSoundLoaded(kMenuBack));
    EXPECT_FLOAT_EQ(manager->GetAudioLength(kMenuBack), 22 * 505 / 22050.0f);
    manager->PlaySound(kMenuBack, false);
    EXPECT_EQ(manager->GetSoundStatus(kMenuBack), 0);
    PlayOut(kMenuBack);
    Drain();

    const int gain = FixedGain(0.8f, 1.0f);
    EXPECT_EQ(gain, 1310);
    const std::vector<int> expected = Scaled(Reference(CSoundPackDef::s_sounds[kMenuBack].name), gain);
    ASSERT_EQ(expected.size(), 11110u);
    const long at = Find(expected);
    ASSERT_GE(at, 0) << "the decoded sound, scaled, is in the capture";
    EXPECT_GE(at, 3 * 1536) << "after the three buffers of silence that prime the output";
    EXPECT_TRUE(SilentFrom(static_cast<size_t>(at) + expected.size())) << "and nothing after it";
    EXPECT_EQ(manager->GetSoundStatus(kMenuBack), 2);
}

TEST_F(SoundManagerTest, SoundsAreSummedAndTheSumSaturates)
{
    MakeSound(kMenuBack, "0.3", "whitenoise");
    MakeSound(kMenuBrowse, "0.3", "square 300");
    Start();
    manager->SetMasterSoundVolume(1.0f);
    Load(kMenuBack);
    Load(kMenuBrowse);
    // Own volume 10 brings the gain to 1.0.
    manager->SetSoundVolume(kMenuBack, 10.0f);
    manager->SetSoundVolume(kMenuBrowse, 10.0f);
    manager->PlaySound(kMenuBack, false);
    manager->PlaySound(kMenuBrowse, false);
    PlayOut(kMenuBack);
    PlayOut(kMenuBrowse);
    Drain();

    const int gain = FixedGain(1.0f, 10.0f);
    ASSERT_EQ(gain, 16384);
    const std::vector<int> a = Scaled(Reference(CSoundPackDef::s_sounds[kMenuBack].name), gain);
    const std::vector<int> b = Scaled(Reference(CSoundPackDef::s_sounds[kMenuBrowse].name), gain);
    ASSERT_EQ(a.size(), b.size());
    std::vector<int> sum(a.size());
    int clamped = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sum[i] = Clamp(a[i] + b[i]);
        clamped += sum[i] != a[i] + b[i];
    }
    EXPECT_GT(clamped, 100) << "the test signals do reach the clamp";
    EXPECT_GE(Find(sum, 0, 2 * kRounding), 0) << "each source rounded";
}

// A tone is heard as the tone it is: a 1000 Hz sine at half of full scale, made by
// sox at the output's rate and at half of it, comes out at 1000 Hz and at its level
// (unit gain), the slower one resampled on the way: every other sample lies midway
// between two of the file's, where linear interpolation gives cos(pi 1000 / 11025)
// of the tone, so its level is sqrt((1 + 0.96^2) / 2) = 0.98 of the file's.
// Measured on the capture alone.
TEST_F(SoundManagerTest, AToneComesOutAtItsPitchAndLevelFromEitherRate)
{
    const struct
    {
        unsigned sound;
        int rate;
        double level;
    } cases[] = {{kMenuBack, 22050, 1.0}, {kMenuBrowse, 11025, 0.98}};
    for (const auto& c : cases)
        ASSERT_TRUE(MakeAdpcm(Host(CSoundPackDef::s_sounds[c.sound].name), c.rate, 1, "0.5", "sine 1000 vol 0.5"));
    Start();
    manager->SetMasterSoundVolume(1.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        Load(c.sound);
        manager->SetSoundVolume(c.sound, 10.0f);
        const size_t from = Captured().size();
        manager->PlaySound(c.sound, false);
        PlayOut(c.sound);
        Drain();
        const auto& out = Captured();
        size_t first = from, last = out.size();
        while (first < last && out[first] == 0)
            ++first;
        while (last > first && out[last - 1] == 0)
            --last;
        // Half a second long (and the last block's padding); its middle, clear of
        // the edges, measured.
        ASSERT_GE(last - first, 11025u);
        ASSERT_LE(last - first, 11200u);
        const size_t begin = first + (last - first) / 10, end = last - (last - first) / 10;
        int rises = 0;
        double squares = 0.0;
        for (size_t i = begin; i < end; ++i) {
            rises += out[i - 1] < 0 && out[i] >= 0;
            squares += double(out[i]) * out[i];
        }
        const double seconds = double(end - begin) / 22050.0;
        EXPECT_NEAR(rises / seconds, 1000.0, 5.0) << "pitch";
        const double level = std::sqrt(squares / double(end - begin));
        EXPECT_NEAR(level / (0.5 * 32767.0 / std::sqrt(2.0)), c.level, 0.01) << "level";
    }
}

TEST_F(SoundManagerTest, MusicPlaysAtATenthOfTheMasterMusicVolumeSquaredAndLoops)
{
    MakeMusic(kTitleMusic, "0.3", "whitenoise");
    Start();
    // The first update settles the music source on the game's own music; music
    // loaded before it would get the volume 0 of the platform's music source.
    Frame();
    manager->SetMasterMusicVolume(0.5f);
    manager->PlayMusic(kTitleMusic, true);
    for (int i = 0; i < 150; ++i)
        Frame();
    EXPECT_EQ(manager->GetMusicStatus(), 0);

    const int gain = FixedGain(0.5f, 0.5f);
    EXPECT_EQ(gain, 409) << "0.1 x 0.5 x 0.5 = 0.025";
    // A looping stream ends on the file's last sample ("fact" count; sox decodes
    // the last block's padding too) and goes on with its first: the capture holds
    // the sound's samples again and again.
    const size_t fact = 6615;
    std::vector<int> once = Scaled(Reference(CSoundPackDef::s_music[kTitleMusic].name), gain);
    ASSERT_GE(once.size(), fact);
    once.resize(fact);
    std::vector<int> thrice;
    for (int loop = 0; loop < 3; ++loop)
        thrice.insert(thrice.end(), once.begin(), once.end());
    EXPECT_GE(Find(thrice), 0) << "three loops without a gap or a repeat, of " << Captured().size() << " captured";
}

// The source's gain is what the mixer reads; there is no getter, so it is read back
// from a one-sample mix of a known buffer on the same source.
int SourceGain(int source)
{
    int buffer = 0;
    vozezCreateBuffers(1, &buffer);
    const int16_t one[2] = {16384, 16384};
    vozezSoundStop(source);
    vozezSetSoundi(source, VOZEZ_BUFFER, 0);
    vozezSetBufferData(buffer, VOZEZ_FORMAT_MONO16, one, 4, 22050);
    vozezSetSoundi(source, VOZEZ_BUFFER, buffer);
    vozezSoundPlay(source);
    int16_t out = 0;
    vozezMixMono16(&out, 1);
    vozezSoundStop(source);
    // The stop's fade-out (10 ms) is mixed away, so the next reading is the gain's alone.
    int16_t fade[220];
    vozezMixMono16(fade, 220);
    vozezSetSoundi(source, VOZEZ_BUFFER, 0);
    vozezKillBuffers(1, &buffer);
    return static_cast<int>(out);
}

// A voice ducks the beds and the music: they glide down to the duck's gain over
// kDuckInMs, a frame's share at a time and even in dB, those loaded meanwhile joining
// where the glide is; a sound that is no bed (a hit) and the voice keep their level;
// the voice's release brings the beds back over kDuckOutMs.
TEST_F(SoundManagerTest, AVoiceDucksTheBedsInAGlideUntilItIsReleased)
{
    const unsigned kBed = kMenuBack, kVoice = kMenuBrowse, kHit = kMenuBrowse + 1, kLateBed = kMenuBrowse + 2;
    for (unsigned index : {kBed, kVoice, kHit, kLateBed})
        MakeSound(index, "0.2", "sine 500");
    MakeMusic(kTitleMusic, "0.2", "sine 500");
    Start();
    Frame();
    manager->SetSoundIsBed(kBed, true);
    manager->SetSoundIsBed(kLateBed, true);
    for (unsigned index : {kBed, kVoice, kHit})
        Load(index);
    // Loaded, not played: a gain is read from a one-sample mix of the source alone.
    manager->SetCurrentMusic(kTitleMusic);
    manager->RefreshSounds();
    ASSERT_TRUE(manager->GetMusic());
    const auto gain = [&](unsigned index) { return SourceGain(manager->GetSound(index)->GetSourceId()); };
    const auto musicGain = [&] {
        return SourceGain(dynamic_cast<CAdpcmMusic&>(*manager->GetMusic()).GetStream()->GetSourceId());
    };
    manager->SetSoundVolume(kVoice, 4.0f);
    manager->DuckOtherSounds(kVoice, 0.25f);
    EXPECT_EQ(manager->GetDuckedFor(), int(kVoice));
    EXPECT_EQ(gain(kBed), FixedGain(0.8f, 1.0f)) << "the glide starts with the next frame";

    // Down: 200 ms in 10 ms frames, each frame a twentieth of the 12 dB.
    const double full = FixedGain(0.8f, 1.0f);
    double last = full;
    for (int ms = 10; ms <= int(CSoundManager::kDuckInMs); ms += 10) {
        Frame();
        const double now = gain(kBed);
        const double expected = full * std::pow(0.25, ms / double(CSoundManager::kDuckInMs));
        EXPECT_NEAR(now, expected, 2.0) << ms << " ms in";
        EXPECT_LT(now, last) << ms << " ms in";
        EXPECT_LT(20 * std::log10(last / now), 0.7) << "no step: " << ms << " ms in";
        last = now;
        if (ms == 100) {
            Load(kLateBed);
            EXPECT_NEAR(gain(kLateBed), full * 0.5, 2.0) << "a bed loaded meanwhile joins the glide";
            EXPECT_NEAR(musicGain(), FixedGain(0.8f, 0.8f) * 0.5, 2.0) << "the music is a bed";
        }
    }
    EXPECT_EQ(gain(kBed), FixedGain(0.8f, 0.25f));
    EXPECT_EQ(gain(kHit), FixedGain(0.8f, 1.0f)) << "a hit is not ducked";
    EXPECT_EQ(gain(kVoice), FixedGain(0.8f, 4.0f)) << "nor the voice";
    manager->SetMasterSoundVolume(0.5f);
    EXPECT_EQ(gain(kBed), FixedGain(0.5f, 0.25f)) << "the master still applies";
    Frame();
    EXPECT_EQ(manager->GetDuckedFor(), int(kVoice)) << "lasts while the voice is loaded";

    // Up again once the voice is released: halfway (in dB) after half of 250 ms.
    manager->SetSoundNeeded(kVoice, false);
    manager->RefreshSounds();
    const int halfway = CSoundManager::kDuckOutMs / 2;
    for (int ms = 0; ms < halfway; ms += 5)
        Frame(5);
    EXPECT_EQ(manager->GetDuckedFor(), -1);
    EXPECT_NEAR(gain(kBed), FixedGain(0.5f, 0.5f), 2.0);
    for (int ms = halfway; ms < int(CSoundManager::kDuckOutMs); ms += 5)
        Frame(5);
    for (unsigned index : {kBed, kLateBed, kHit})
        EXPECT_EQ(gain(index), FixedGain(0.5f, 1.0f)) << index;
}

// A voice paused mid-line (a tutorial box holds the flight, its engine running on)
// lets the beds back up over kDuckOutMs; resumed, it takes them down again.
TEST_F(SoundManagerTest, APausedVoiceLetsTheBedsUpUntilItSpeaksAgain)
{
    const unsigned kBed = kMenuBack, kVoice = kMenuBrowse;
    MakeSound(kBed, "2", "sine 500");
    MakeSound(kVoice, "2", "sine 500");
    Start();
    Frame();
    manager->SetSoundIsBed(kBed, true);
    Load(kBed);
    Load(kVoice);
    manager->PlaySound(kBed, true);
    manager->PlaySound(kVoice, false);
    manager->DuckOtherSounds(kVoice, 0.25f);
    const auto frames = [&](unsigned ms) {
        for (unsigned t = 0; t < ms; t += 5)
            Frame(5);
    };
    frames(CSoundManager::kDuckInMs);
    ASSERT_NEAR(manager->GetDuckFactor(), 0.25f, 1e-3f) << "ducked while the voice speaks";

    manager->PauseSound(kVoice);
    frames(CSoundManager::kDuckOutMs / 2);
    EXPECT_NEAR(manager->GetDuckFactor(), 0.5f, 0.01f) << "halfway up (in dB) after half the glide";
    frames(CSoundManager::kDuckOutMs / 2);
    EXPECT_NEAR(manager->GetDuckFactor(), 1.0f, 1e-3f) << "up while the voice is paused";
    EXPECT_EQ(manager->GetDuckedFor(), int(kVoice)) << "the voice is still the one the duck is for";

    manager->ResumeSound(kVoice);
    frames(CSoundManager::kDuckInMs);
    EXPECT_NEAR(manager->GetDuckFactor(), 0.25f, 1e-3f) << "down again as it speaks";
}

TEST_F(SoundManagerTest, VolumesActOnPlayingSoundsAndMusicAsTheSettingsSay)
{
    MakeSound(kMenuBack, "0.2", "sine 500");
    MakeMusic(kTitleMusic, "0.2", "sine 500");
    Start();
    Load(kMenuBack);
    manager->PlayMusic(kTitleMusic, false);
    ISound* sound = manager->GetSound(kMenuBack);
    ASSERT_TRUE(sound);
    int gain = -1;
    const auto sourceGain = SourceGain;
    gain = sourceGain(sound->GetSourceId());
    EXPECT_EQ(gain, FixedGain(0.8f, 1.0f));
    manager->SetMasterSoundVolume(0.5f);
    EXPECT_EQ(sourceGain(sound->GetSourceId()), FixedGain(0.5f, 1.0f)) << "loaded sounds follow the master";
    manager->SetSoundVolume(kMenuBack, 0.5f);
    EXPECT_EQ(sourceGain(sound->GetSourceId()), FixedGain(0.5f, 0.5f));
    manager->UpdateAllSoundsVolume();
    EXPECT_EQ(sourceGain(sound->GetSourceId()), FixedGain(0.5f, 0.5f)) << "each keeps its own volume";

    // Music: its own volume is the master music volume, while the source is the game's.
    Frame();
    EXPECT_EQ(manager->GetMusicSource(), CSoundManager::MUSICSOURCE_GAME);
    manager->SetMasterMusicVolume(0.4f);
    // The music's sound is the one source made after the effect's.
    const int musicSource = sound->GetSourceId() + 1;
    EXPECT_EQ(sourceGain(musicSource), FixedGain(0.4f, 0.4f));
    manager->SetMusicSource(CSoundManager::MUSICSOURCE_PLATFORM);
    manager->SetMasterMusicVolume(0.4f);
    EXPECT_EQ(sourceGain(musicSource), 0) << "silent while the platform plays music";

    // Silent mode forces both masters to 0 and does nothing else.
    isSilentMode = true;
    manager->SetMasterSoundVolume(0.9f);
    manager->SetMasterMusicVolume(0.9f);
    EXPECT_EQ(manager->GetMasterSoundVolume(), 0.0f);
    EXPECT_EQ(manager->GetMasterMusicVolume(), 0.0f);
    EXPECT_EQ(sourceGain(sound->GetSourceId()), FixedGain(0.5f, 0.5f));
}

TEST_F(SoundManagerTest, ANonLoopingSoundStopsAtTheUpdateAfterTheMixerPlayedItsLastBuffer)
{
    MakeSound(kMenuBack, "0.4", "sine 440");
    Start();
    Load(kMenuBack);
    ISound* sound = manager->GetSound(kMenuBack);
    manager->PlaySound(kMenuBack, false);
    int frames = 0;
    for (; frames < 500; ++frames) {
        run.AdvanceBy(10);
        int source = 0;
        vozezGetSoundi(sound->GetSourceId(), VOZEZ_SOURCE_STATE, &source);
        manager->OnUpdate(10);
        const int status = manager->GetSoundStatus(kMenuBack);
        ASSERT_EQ(status, source == VOZEZ_STOPPED ? 2 : 0) << "frame " << frames;
        if (status == 2)
            break;
    }
    EXPECT_GT(frames, 30);
    EXPECT_LT(frames, 500);
}

TEST_F(SoundManagerTest, PlayingAPlayingSoundGoesOnAndPlayingAPausedOneStartsOver)
{
    MakeSound(kMenuBack, "1.0", "whitenoise");
    Start();
    Load(kMenuBack);
    // The first 3000 samples as they come out (of the first stream buffer's 4040).
    std::vector<int> head = Scaled(Reference(CSoundPackDef::s_sounds[kMenuBack].name), FixedGain(0.8f, 1.0f));
    head.resize(3000);
    manager->PlaySound(kMenuBack, false);
    for (int i = 0; i < 10; ++i)
        Frame();
    manager->PlaySound(kMenuBack, false); // playing: goes on
    for (int i = 0; i < 40; ++i)
        Frame();
    const long first = Find(head);
    ASSERT_GE(first, 0);
    EXPECT_EQ(Find(head, static_cast<size_t>(first) + 1), -1) << "not restarted";

    manager->PauseSound(kMenuBack);
    EXPECT_EQ(manager->GetSoundStatus(kMenuBack), 1);
    for (int i = 0; i < 40; ++i)
        Frame();
    const size_t paused = Captured().size();
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_TRUE(SilentFrom(paused)) << "a paused sound is silent";
    EXPECT_EQ(manager->GetSoundStatus(kMenuBack), 1);

    manager->PlaySound(kMenuBack, false);
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_GE(Find(head, paused), static_cast<long>(paused)) << "played again from its beginning";

    // Resume continues instead.
    manager->PauseSound(kMenuBack);
    for (int i = 0; i < 40; ++i)
        Frame();
    const size_t before = Captured().size();
    manager->ResumeSound(kMenuBack);
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_EQ(Find(head, before), -1);
    EXPECT_FALSE(SilentFrom(before));
}

TEST_F(SoundManagerTest, QueuedSoundsPlayAfterTheirDelayAndManagedOnesAreReleased)
{
    MakeSound(kMenuBack, "0.2", "sine 440");
    MakeSound(kMenuBrowse, "0.2", "sine 440");
    Start();
    manager->QueueSound(kMenuBack, 1, false, true);
    EXPECT_TRUE(manager->IsSoundLoaded(kMenuBack)) << "manage-loading loads at once";
    EXPECT_TRUE(manager->IsSoundNeeded(kMenuBack));
    EXPECT_EQ(manager->GetSoundStatus(kMenuBack), 2);
    Load(kMenuBrowse);
    manager->QueueSound(kMenuBrowse, 30, false, false);

    Frame(10);
    EXPECT_EQ(manager->GetSoundStatus(kMenuBack), 0) << "delay 1 ran out in a 10 ms frame";
    EXPECT_EQ(manager->GetSoundStatus(kMenuBrowse), 2);
    Frame(10);
    Frame(10);
    EXPECT_EQ(manager->GetSoundStatus(kMenuBrowse), 0) << "30 ms reach exactly 0 at the third frame";
    EXPECT_EQ(manager->GetQueuedSoundCount(), 2u);
    Frame(10);
    EXPECT_EQ(manager->GetQueuedSoundCount(), 1u) << "an entry without manage-loading goes the update after";

    const size_t before = run.logLines().size();
    PlayOut(kMenuBack);
    Frame();
    Frame();
    EXPECT_EQ(manager->GetQueuedSoundCount(), 0u);
    EXPECT_FALSE(manager->IsSoundLoaded(kMenuBack)) << "released once it finished";
    EXPECT_FALSE(manager->IsSoundNeeded(kMenuBack));
    EXPECT_EQ(manager->GetSoundStatus(kMenuBack), CSoundManager::kNotLoaded);
    EXPECT_EQ(LinesWith(run.logLines(), before, "Releasing!"), 1u);
}

TEST_F(SoundManagerTest, ReleasingAPlayingSoundStopsItAndDeletesItLater)
{
    MakeSound(kMenuBack, "1.0", "sine 440");
    Start();
    Load(kMenuBack);
    manager->PlaySound(kMenuBack, true);
    Frame();
    manager->SetSoundNeeded(kMenuBack, false);
    manager->RefreshSounds();
    EXPECT_EQ(manager->GetSoundStatus(kMenuBack), CSoundManager::kNotLoaded);
    EXPECT_EQ(IReleaseable::s_releaseables.size(), 1u);
    const size_t before = run.logLines().size();
    Frame();
    EXPECT_EQ(LinesWith(run.logLines(), before, "Releasing!"), 1u);
    EXPECT_EQ(IReleaseable::s_releaseables.size(), 0u);
    for (int i = 0; i < 30; ++i)
        Frame();
    const size_t now = Captured().size();
    Frame();
    EXPECT_TRUE(SilentFrom(now));
}

TEST_F(SoundManagerTest, UnloadedAndOutOfRangeSoundsDoNothing)
{
    Start();
    EXPECT_EQ(manager->GetSoundStatus(3), CSoundManager::kNotLoaded);
    EXPECT_EQ(manager->GetSoundStatus(100000), CSoundManager::kNotLoaded);
    EXPECT_FALSE(IS_SOUND_PLAYING(-1));
    EXPECT_FALSE(IS_SOUND_PLAYING(3));
    manager->PlaySound(100000, false);
    manager->SetSoundNeeded(100000, true);
    manager->LoadSound(100000);
    manager->StopSound(3);
    EXPECT_EQ(manager->GetAudioLength(3), 0.0f);
    EXPECT_EQ(manager->GetMusicStatus(), CSoundManager::kNotLoaded);
    manager->PlayMusic(99, true);
    EXPECT_EQ(manager->GetMusic(), nullptr);
}

TEST_F(SoundManagerTest, AMissingSoundFilePlaysAsSilenceWithOneLogLine)
{
    Start();
    Load(kMenuBack);
    ASSERT_TRUE(manager->IsSoundLoaded(kMenuBack));
    const auto& lines = run.logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("sfx_menu_back.msadpcm: cannot be opened") != std::string::npos;
                            }),
              1);
    manager->PlaySound(kMenuBack, false);
    Frame();
    EXPECT_EQ(manager->GetSoundStatus(kMenuBack), 2);
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_TRUE(SilentFrom(0));
}

// A voice row whose clip the home lacks (a home has none for the rows no dialogue
// page speaks), queued as the radio dialogue queues its clips: one log line, no
// length, silence, and the queue lets go of it as of a clip that played.
TEST_F(SoundManagerTest, AQueuedVoiceWithoutItsFileIsSilentAndLetGoOf)
{
    const char* name = "sound/e_qz_m01_uco_0003_01.msadpcm";
    unsigned row = 0;
    while (row < CSoundPackDef::kSoundCount && std::strcmp(CSoundPackDef::s_sounds[row].name, name) != 0)
        ++row;
    ASSERT_LT(row, unsigned(CSoundPackDef::kSoundCount)) << name;
    Start();
    manager->QueueSound(row, 1, false, true);
    ASSERT_TRUE(manager->IsSoundLoaded(row));
    EXPECT_EQ(manager->GetAudioLength(row), 0.0f);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(manager->GetQueuedSoundCount(), 0u);
    EXPECT_FALSE(manager->IsSoundLoaded(row));
    EXPECT_FALSE(manager->IsSoundNeeded(row));
    EXPECT_EQ(LinesWith(run.logLines(), 0, "e_qz_m01_uco_0003_01.msadpcm: cannot be opened"), 1u);
    Drain();
    EXPECT_EQ(IReleaseable::s_releaseables.size(), 0u);
    EXPECT_TRUE(SilentFrom(0));
}

TEST_F(SoundManagerTest, SoundEnabledGatesPlayOnly)
{
    MakeSound(kMenuBack, "0.5", "sine 440");
    Start();
    Load(kMenuBack);
    manager->PlaySound(kMenuBack, true);
    manager->SetSoundEnabled(false);
    Frame();
    EXPECT_EQ(manager->GetSoundStatus(kMenuBack), 0) << "a playing sound goes on";
    manager->StopSound(kMenuBack);
    Frame();
    manager->PlaySound(kMenuBack, false);
    EXPECT_EQ(manager->GetSoundStatus(kMenuBack), 2);
}

TEST_F(SoundManagerTest, InterruptionPausesPlayingSoundsAndMusic)
{
    MakeSound(kMenuBack, "1.0", "sine 440");
    MakeMusic(kTitleMusic, "1.0", "sine 220");
    Start();
    Load(kMenuBack);
    manager->PlaySound(kMenuBack, false);
    manager->PlayMusic(kTitleMusic, true);
    Frame();
    Device::GetInstance()->OnInterrupt();
    EXPECT_EQ(manager->GetSoundStatus(kMenuBack), 1);
    EXPECT_EQ(manager->GetMusicStatus(), 1);
    Device::GetInstance()->OnResume();
    EXPECT_EQ(manager->GetSoundStatus(kMenuBack), 1) << "they stay paused until the game resumes them";
    manager->ResumeAllPausedSounds();
    manager->PlayMusic(true);
    EXPECT_EQ(manager->GetSoundStatus(kMenuBack), 0);
    EXPECT_EQ(manager->GetMusicStatus(), 0) << "playing paused music resumes it";
}

TEST_F(SoundManagerTest, ChangingTheCurrentMusicReleasesTheOldTrack)
{
    MakeMusic(kTitleMusic, "0.5", "sine 220");
    MakeMusic(0, "0.5", "sine 330");
    Start();
    manager->PlayMusic(kTitleMusic, true);
    EXPECT_EQ(manager->GetLoadedMusic(), kTitleMusic);
    IMusic* title = manager->GetMusic();
    manager->SetCurrentMusic(0);
    manager->RefreshSounds();
    EXPECT_EQ(manager->GetLoadedMusic(), 0);
    EXPECT_NE(manager->GetMusic(), title);
    EXPECT_EQ(IReleaseable::s_releaseables.size(), 1u) << "the old track waits to stop";
    Frame();
    EXPECT_EQ(IReleaseable::s_releaseables.size(), 0u);
    manager->SetCurrentMusic(-1);
    manager->RefreshSounds();
    EXPECT_EQ(manager->GetMusic(), nullptr);
    EXPECT_EQ(manager->GetLoadedMusic(), -1);
}

TEST_F(SoundManagerTest, EveryFileOfTheSoundTableMadeByTheToolDecodes)
{
    const char* tools = std::getenv("VYRE_TOOLS_DIR");
    ASSERT_TRUE(tools);
    ASSERT_EQ(std::system((std::string(tools) + "/make_sound_files '" + run.home() + "'").c_str()), 0);
    Start();
    for (unsigned i = 0; i < CSoundPackDef::kSoundCount; ++i)
        manager->SetSoundNeeded(i, true);
    manager->RefreshSounds();
    for (unsigned i = 0; i < CSoundPackDef::kSoundCount; ++i)
        ASSERT_GT(manager->GetAudioLength(i), 0.3f) << CSoundPackDef::s_sounds[i].name;
    for (int m = 0; m < CSoundPackDef::kMusicCount; ++m) {
        manager->PlayMusic(m, true);
        Frame();
        ASSERT_EQ(manager->GetMusicStatus(), 0) << CSoundPackDef::s_music[m].name;
    }
    for (const std::string& line : run.logLines())
        EXPECT_EQ(line.find("silence"), std::string::npos) << line;
}

// ---- stores ----

std::string Bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += static_cast<char>(b);
    return s;
}

TEST_F(SoundManagerTest, AFirstStartWritesTheDefaultSettings)
{
    Start();
    EXPECT_EQ(ReadBytes(Host("Vyre_sound.cfg")), Bytes({0x01, 0x01, 0xCD, 0xCC, 0x4C, 0x3F, 0xCD, 0xCC, 0x4C, 0x3F}));
    EXPECT_TRUE(manager->IsSoundEnabled());
    EXPECT_TRUE(manager->IsMusicEnabled());
    EXPECT_EQ(manager->GetMasterSoundVolume(), 0.8f);
    EXPECT_EQ(manager->GetMasterMusicVolume(), 0.8f);
}

TEST_F(SoundManagerTest, ChangedSettingsAreWrittenOnceAtTheEndOfTheNextUpdate)
{
    Start();
    manager->SetSoundEnabled(false);
    manager->SetMasterMusicVolume(0.5f);
    manager->SetMasterMusicVolume(0.25f);
    EXPECT_EQ(ReadBytes(Host("Vyre_sound.cfg"))[0], 1) << "not before the update";
    Frame();
    EXPECT_EQ(ReadBytes(Host("Vyre_sound.cfg")), Bytes({0x00, 0x01, 0xCD, 0xCC, 0x4C, 0x3F, 0x00, 0x00, 0x80, 0x3E}));
    std::filesystem::remove(Host("Vyre_sound.cfg"));
    Frame();
    EXPECT_FALSE(std::filesystem::exists(Host("Vyre_sound.cfg"))) << "once";
    manager->SetSoundEnabled(false); // no change
    Frame();
    EXPECT_FALSE(std::filesystem::exists(Host("Vyre_sound.cfg")));

    // A new manager reads them back.
    manager->SetMusicEnabled(false);
    Frame();
    delete manager;
    manager = nullptr;
    delete Device::s_instance;
    Start();
    EXPECT_FALSE(manager->IsSoundEnabled());
    EXPECT_FALSE(manager->IsMusicEnabled());
    EXPECT_EQ(manager->GetMasterSoundVolume(), 0.8f);
    EXPECT_EQ(manager->GetMasterMusicVolume(), 0.25f);
}

// The log lines that name a store, each with the reason it is damaged.
std::vector<std::string> StoreLines(const std::vector<std::string>& lines, size_t from, const char* name)
{
    std::vector<std::string> out;
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(std::string("/Home/") + name + " is damaged: ") != std::string::npos)
            out.push_back(lines[i]);
    return out;
}

TEST_F(SoundManagerTest, ShortOrDamagedSettingsKeepTheDefaultsWhereTheyFailWithOneLine)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool sound, music;
        float soundVolume, musicVolume;
        const char* reason; // in the one line; null: no line
    } cases[] = {
        {"whole", Bytes({0x00, 0x01, 0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x80, 0x3E}), false, true, 0.25f, 0.25f,
         nullptr},
        {"empty", "", true, true, 0.8f, 0.8f, "it is empty, so every field keeps its default"},
        {"three bytes", Bytes({0x00, 0x07, 0x00}), false, true, 0.8f, 0.8f,
         "it ends after 3 bytes, so the fields after them keep their defaults; the music flag is 7 where 0 or 1 is "
         "expected, read as on"},
        {"a volume above 1", Bytes({0x01, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40}), true, false, 1.0f,
         0.8f, "the master music volume is not a number from 0 to 1, so it keeps its default"},
        {"not a number", Bytes({0x01, 0x01, 0x00, 0x00, 0xC0, 0x7F, 0x00, 0x00, 0x80, 0x3E}), true, true, 0.8f, 0.25f,
         "the master sound volume is not a number from 0 to 1"},
        {"negative", Bytes({0x01, 0x01, 0x00, 0x00, 0x80, 0xBE, 0x00, 0x00, 0x00, 0x00}), true, true, 0.8f, 0.0f,
         "the master sound volume is not"},
        {"longer", Bytes({0x01, 0x01, 0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x80, 0x3E, 0x55}), true, true, 0.25f, 0.25f,
         "it holds 11 bytes; those after the first 10 are ignored"},
        {"random", Bytes({0x9C, 0x31, 0xE7, 0x0D, 0x5A, 0xF2, 0x44, 0x8B, 0x19, 0xC6}), true, true, 0.8f, 0.8f,
         "the sound flag is 156 where 0 or 1 is expected, read as on; the music flag is 49 where 0 or 1 is expected, "
         "read as on; the master sound volume is not a number from 0 to 1, so it keeps its default; the master "
         "music volume is not a number from 0 to 1, so it keeps its default"},
        {"huge", Bytes({0x01, 0x00, 0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x80, 0x3E}) + std::string(1 << 20, 'x'), true,
         false, 0.25f, 0.25f, "it holds 1048586 bytes; those after the first 10 are ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(Host("Vyre_sound.cfg"), c.bytes);
        const size_t before = run.logLines().size();
        Start();
        EXPECT_EQ(manager->IsSoundEnabled(), c.sound);
        EXPECT_EQ(manager->IsMusicEnabled(), c.music);
        EXPECT_EQ(manager->GetMasterSoundVolume(), c.soundVolume);
        EXPECT_EQ(manager->GetMasterMusicVolume(), c.musicVolume);
        const std::vector<std::string> lines = StoreLines(run.logLines(), before, "Vyre_sound.cfg");
        if (!c.reason) {
            EXPECT_TRUE(lines.empty()) << lines[0];
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        }
        delete manager;
        manager = nullptr;
    }
}

TEST_F(SoundManagerTest, SettingsThatAreAFolderKeepTheDefaultsWithOneLine)
{
    std::filesystem::create_directories(Host("Vyre_sound.cfg"));
    Start();
    EXPECT_TRUE(manager->IsSoundEnabled());
    EXPECT_EQ(manager->GetMasterMusicVolume(), 0.8f);
    const std::vector<std::string> lines = StoreLines(run.logLines(), 0, "Vyre_sound.cfg");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("it is a folder, so every field keeps its default"), std::string::npos) << lines[0];
    EXPECT_TRUE(std::filesystem::is_directory(Host("Vyre_sound.cfg"))) << "left as it is";
}

TEST_F(SoundManagerTest, TheFirstUpdateWritesAnEmptyPlaylist)
{
    Start();
    EXPECT_FALSE(std::filesystem::exists(Host("playlist")));
    const size_t before = run.logLines().size();
    Frame();
    EXPECT_EQ(LinesWith(run.logLines(), before, "iPod music stopped playing!"), 1u);
    EXPECT_EQ(ReadBytes(Host("playlist")), std::string(4, '\0'));
    EXPECT_EQ(manager->GetMusicSource(), CSoundManager::MUSICSOURCE_GAME);
    EXPECT_FALSE(manager->GetIPodMusicPlaying());
}

TEST_F(SoundManagerTest, APlaylistIsReadUpToTheEndOfItsFileOrTheCapWithOneLineWhenDamaged)
{
    std::string song(CSong::kRecordSize, '\0');
    song[0] = 0x2A;
    song.replace(8, 5, "Intro");
    auto count = [](uint32_t n) {
        std::string c(4, '\0');
        Put32(c, 0, n);
        return c;
    };
    struct Case
    {
        const char* what;
        std::string bytes;
        size_t songs;
        const char* reason; // null: no line
    } cases[] = {
        {"whole", count(2) + song + song, 2, nullptr},
        {"empty", "", 0, "it is empty, so every field keeps its default"},
        {"short count", std::string("\x01\x00", 2), 0, "it ends after 2 bytes"},
        {"far more stated than held", count(1000000) + song + song + song.substr(0, 100), 2,
         "it states 1000000 songs but holds 2"},
        {"negative count", count(0xFFFFFFF6u) + song, 0, "it states -10 songs"},
        {"bytes after the songs", count(1) + song + std::string(5000, '\x33'), 1,
         "it holds 5268 bytes; those after the first 268 are ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(Host("playlist"), c.bytes);
        const size_t before = run.logLines().size();
        {
            CMediaPlayerList list;
            ASSERT_EQ(list.GetSongs().size(), c.songs);
            if (c.songs > 0) {
                EXPECT_EQ(list.GetSongs().back().identifier, 0x2Au);
                EXPECT_STREQ(list.GetSongs().back().title, "Intro");
            }
        }
        const std::vector<std::string> lines = StoreLines(run.logLines(), before, "playlist");
        if (!c.reason) {
            EXPECT_TRUE(lines.empty()) << lines[0];
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        }
    }
}

// The largest count in a sparse file of 4 GiB: the file holds 16 million empty
// records, of which only the cap is read.
TEST_F(SoundManagerTest, AHugeSparsePlaylistIsReadOnlyUpToTheCap)
{
    std::string head(4, '\0');
    Put32(head, 0, 0x7FFFFFFFu);
    WriteBytes(Host("playlist"), head);
    std::filesystem::resize_file(Host("playlist"), 4ull << 30);
    CMediaPlayerList list;
    EXPECT_EQ(list.GetSongs().size(), static_cast<size_t>(CStorageItemVector<CSong>::kMaxSongs));
    const std::vector<std::string> lines = StoreLines(run.logLines(), 0, "playlist");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("it states 2147483647 songs; only the first 4096 are read"), std::string::npos) << lines[0];
}

} // namespace
