// The media player's sound, added into the playing audio output.
#include "MediaAudio.h"

#include "../host/AudioCapture.h"

namespace osp {
namespace detail {

MediaAudio& mediaAudio()
{
    static MediaAudio m;
    return m;
}

void MediaAudio::reset()
{
    m_samples.clear();
    m_active = false;
    m_gain = 16384;
    m_phase = 0;
}

void MediaAudio::clear()
{
    // The outputs are captured while the old samples are still queued; clearing first would lose
    // sound that had already been due. With nothing queued there is nothing to save.
    if (!m_samples.empty()) captureAudioOutputsUntilNow();
    m_samples.clear();
}

void MediaAudio::setActive(bool active)
{
    // Captured under the old state, and only on a real change.
    if (active != m_active) captureAudioOutputsUntilNow();
    m_active = active;
}

void MediaAudio::setGain(int gainQ14)
{
    if (gainQ14 != m_gain) captureAudioOutputsUntilNow();
    m_gain = gainQ14;
}

void MediaAudio::push(const std::int16_t* samples, std::size_t count)
{
    m_samples.insert(m_samples.end(), samples, samples + count);
}

void MediaAudio::mixInto(std::int16_t* samples, std::size_t frames, int channels, int rate)
{
    if (!m_active || m_samples.empty() || rate <= 0 || channels <= 0) return;
    // Source samples per output frame, 16.16 fixed point.
    const std::uint64_t step = (static_cast<std::uint64_t>(kRate) << 16) / static_cast<std::uint64_t>(rate);
    for (std::size_t f = 0; f < frames && !m_samples.empty(); ++f) {
        // Widened before the multiplication so it cannot overflow. A gain of 8192 turns 1000 into
        // 500.
        const int add = static_cast<int>((static_cast<long long>(m_samples.front()) * m_gain) >> 14);
        for (int c = 0; c < channels; ++c) {
            std::int16_t& s = samples[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            // Clamped, not wrapped: 30000 + 10000 becomes 32767.
            const int sum = s + add;
            s = static_cast<std::int16_t>(sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum);
        }
        m_phase += step;
        // The fraction left in m_phase carries over to the next call, so a block boundary does not
        // shift the sound.
        for (; m_phase >= 0x10000 && !m_samples.empty(); m_phase -= 0x10000) m_samples.pop_front();
    }
}

}  // namespace detail
}  // namespace osp
