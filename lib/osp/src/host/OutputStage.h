// The phone's output stage: what an audio output plays passes through it on its way
// to the speaker (the window host's audio device) and to the capture (headless, and
// the window's --wav), so that a capture holds what a player hears. A fixed gain
// brings the application's mix, which keeps its headroom, to a desktop's usual
// loudness; a look-ahead peak limiter then holds every sample under the ceiling, so
// nothing clips. Each output has its own stage; the stage runs only while the host
// set-up asks for it (the executable's runs; tests choose, osp/HostControl.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace osp {
namespace detail {

class OutputStage {
public:
    // The gain over the mix and the highest peak let through.
    static constexpr double kGainDb = 18.0;
    static constexpr double kCeilingDb = -1.0;
    // The limiter sees this far ahead (the stage's delay) and lets its gain back up
    // with this time constant.
    static constexpr double kLookAheadSeconds = 0.003;
    static constexpr double kReleaseSeconds = 0.15;

    // Processes frames of interleaved samples in place, continuing from the samples
    // before. The output lags the input by the look-ahead; the first frames after a
    // reset (or a change of format) are the silence the stage starts with.
    void process(std::int16_t* samples, std::size_t frames, int channels, int rate);
    // Back to silence and full gain.
    void reset();

private:
    void start(int channels, int rate);

    int m_channels = 0;
    int m_rate = 0;
    std::size_t m_length = 0;       // look-ahead in frames
    double m_gain = 1.0;            // the fixed gain, linear
    double m_ceiling = 1.0;         // in sample units
    double m_release = 0.0;         // the release filter's coefficient
    double m_held = 1.0;            // the gain after the release filter
    std::size_t m_at = 0;           // ring position
    std::vector<double> m_delayed;  // the gained input of the last m_length frames
    std::vector<double> m_needed;   // per frame of the ring: the gain that frame needs
    std::vector<double> m_holds;    // per frame of the ring: the released gain
    double m_holdSum = 0.0;
};

}  // namespace detail
}  // namespace osp
