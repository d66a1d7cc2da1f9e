// The media player's sound on its way to the speaker: the player pushes 22050 Hz
// mono samples, and the audio output that plays (the first one playing, when there
// are several) adds them into what it plays, sample for sample, as it plays it; so a
// clip's sound comes out of the same output as the application's own, and the
// headless capture and the --wav file hold both. Internal to the platform layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace osp {
namespace detail {

class MediaAudio {
public:
    static constexpr int kRate = 22050;

    // Nothing queued, not active, unit gain.
    void reset();

    // The player's side. Clearing, activating and the gain act from the present
    // moment: what the outputs played before it is captured first.
    void push(const std::int16_t* samples, std::size_t count);
    void clear();
    std::size_t queued() const { return m_samples.size(); }
    // Only an active sound is played; a paused clip keeps what it queued.
    void setActive(bool active);
    // 1.0 is 16384.
    void setGain(int gainQ14);

    // An output's side: adds the next frames of the sound into samples (interleaved
    // when stereo), converting from 22050 Hz mono by taking the nearest sample.
    void mixInto(std::int16_t* samples, std::size_t frames, int channels, int rate);

private:
    std::deque<std::int16_t> m_samples;
    bool m_active = false;
    int m_gain = 16384;
    // Position within the sound when the output's rate differs (16.16 fixed point).
    std::uint64_t m_phase = 0;
};

MediaAudio& mediaAudio();

}  // namespace detail
}  // namespace osp
