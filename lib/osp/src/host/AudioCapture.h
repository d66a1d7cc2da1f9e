// What the audio outputs played: kept in memory when a test's run asks for it
// (a run of the executable keeps nothing, so its memory does not grow with its
// length), or written as a WAV file for the host's --wav. The file appears under its name only when the run
// ends (osp/AtomicFile.h), so a killed run leaves the previous capture or none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace osp {
namespace detail {

class WavWriter;

class AudioCapture {
public:
    AudioCapture();
    ~AudioCapture();
    // Nothing kept or captured, no buffer ends counted; an unfinished WAV file is
    // abandoned.
    void reset();
    // Keeps what plays in memory from now on (tests read it through captured()).
    void keepInMemory() { m_toMemory = true; }

    // Captures into a WAV file at path instead of memory. False, with a one-line
    // message, when the file cannot be started.
    bool captureToWav(const std::string& path, std::string& message);
    // Completes the WAV file and puts it under its name; true when there is none.
    bool finishWav(std::string& message);

    // Samples played (interleaved when stereo). A failed file write ends the run.
    void capture(const std::int16_t* samples, std::size_t count, int channels, int rate);
    const std::vector<std::int16_t>& captured() const { return m_captured; }

    void bufferEnded() { ++m_bufferEnds; }
    int bufferEnds() const { return m_bufferEnds; }

private:
    std::vector<std::int16_t> m_captured;
    bool m_toMemory = false;
    int m_bufferEnds = 0;
    std::unique_ptr<WavWriter> m_wav;
};

AudioCapture& audioCapture();

// The audio outputs that exist (kept by AudioOut.cpp).
// The platform's interruption (true) or its release (false), to every output.
void interruptAudioOutputs(bool interrupted);
// Window host: moves SDL-queued audio forward and delivers buffer ends.
void pollAudioOutputs();
// Clocked outputs: captures what each has played until now, the media player's
// sound mixed in as it stands, so that a change to that sound acts from now on.
void captureAudioOutputsUntilNow();

}  // namespace detail
}  // namespace osp
