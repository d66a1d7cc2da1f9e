// The output stage: a fixed gain and a look-ahead peak limiter.
//
// For each frame n the limiter takes r[n], the gain that frame may have at most (1,
// or the ceiling over its gained peak). The gain applied is a running mean over the
// look-ahead of h, where h[n] is the lowest r of the look-ahead ending at n, let back
// up towards 1 by the release filter. Every h in the mean is at most the r of the
// frame that leaves the delay line now, so that frame ends under the ceiling, and the
// gain falls along a ramp as long as the look-ahead rather than in one step.
#include "OutputStage.h"

#include <algorithm>
#include <cmath>

namespace osp {
namespace detail {

void OutputStage::reset()
{
    m_channels = 0;
    m_rate = 0;
}

void OutputStage::start(int channels, int rate)
{
    m_channels = channels;
    m_rate = rate;
    m_length = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(kLookAheadSeconds * rate)));
    m_gain = std::pow(10.0, kGainDb / 20.0);
    m_ceiling = 32768.0 * std::pow(10.0, kCeilingDb / 20.0);
    m_release = std::exp(-1.0 / (kReleaseSeconds * rate));
    m_held = 1.0;
    m_at = 0;
    m_delayed.assign(m_length * static_cast<std::size_t>(channels), 0.0);
    m_needed.assign(m_length, 1.0);
    m_holds.assign(m_length, 1.0);
    m_holdSum = static_cast<double>(m_length);
}

void OutputStage::process(std::int16_t* samples, std::size_t frames, int channels, int rate)
{
    if (channels <= 0 || rate <= 0) return;
    if (channels != m_channels || rate != m_rate) start(channels, rate);
    const std::size_t c = static_cast<std::size_t>(channels);
    for (std::size_t f = 0; f < frames; ++f) {
        std::int16_t* frame = samples + f * c;
        double peak = 0.0;
        for (std::size_t k = 0; k < c; ++k) {
            const double y = frame[k] * m_gain;
            m_delayed[m_at * c + k] = y;
            peak = std::max(peak, std::fabs(y));
        }
        m_needed[m_at] = peak > m_ceiling ? m_ceiling / peak : 1.0;
        const double lowest = *std::min_element(m_needed.begin(), m_needed.end());
        m_held = std::min(lowest, 1.0 - (1.0 - m_held) * m_release);
        m_holdSum += m_held - m_holds[m_at];
        m_holds[m_at] = m_held;
        const std::size_t oldest = (m_at + 1) % m_length;
        if (oldest == 0) {
            // Summed afresh once per turn of the ring, so rounding cannot build up.
            m_holdSum = 0.0;
            for (double h : m_holds) m_holdSum += h;
        }
        const double gain = std::min(1.0, m_holdSum / static_cast<double>(m_length));
        for (std::size_t k = 0; k < c; ++k) {
            const double out = std::round(m_delayed[oldest * c + k] * gain);
            frame[k] = static_cast<std::int16_t>(std::max(-32768.0, std::min(32767.0, out)));
        }
        m_at = oldest;
    }
}

}  // namespace detail
}  // namespace osp
