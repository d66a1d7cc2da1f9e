// Presented frames: their count, the limits that end a run, the screenshots and the
// frame hashes. Screenshots and the hash list are replaced whole (osp/AtomicFile.h);
// one that cannot be written ends the run with its reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace osp {
namespace detail {

class Frames {
public:
    // No frame yet, no limit, no screenshot.
    void reset();

    // The host's --frames (-1: none), --screenshot and --screenshot-every.
    void setScreenshots(const std::string& last, long every, const std::string& folder);
    // Ends the run after `frames` presented frames or at virtual time `untilMs`
    // (each -1: no limit).
    // The host's --frame-hashes: at the end of the run, FILE holds one line per
    // presented frame, "<number> <64-bit hash of the size and the RGBA pixels>".
    void setFrameHashes(const std::string& file);
    // The host's --frame-times: at the end of the run, FILE holds one line per presented
    // frame, "<number> <virtual ms> <CPU ms since the last frame> <resident KiB> <state> <stage>".
    // The CPU time is the process's, so it counts the rasteriser's threads too; the
    // host's frame hash and screenshots are left out.
    void setFrameTimes(const std::string& file);
    // The host's --frame-content: at the end of the run, FILE holds "frame <number>"
    // and then the describer's lines for each presented frame whose lines differ from
    // the frame's before (the first frame's always); a frame not listed showed what
    // the one listed before it did.
    void setFrameContent(const std::string& file, std::string (*describer)());
    bool describesFrames() const { return !m_contentFile.empty() && m_describer; }
    void setLimits(long frames, long long untilMs);
    long long timeLimit() const { return m_timeLimit; }
    bool limitReached(long long now) const;

    // A script's screenshot: the next presented frame is written to path.
    void shootNextFrame(const std::string& path) { m_next.push_back(path); }

    // At each swap, with the frame still in the back buffer.
    void presented();
    int count() const { return m_count; }
    // The run has ended: writes the last frame when the frame limit did not already.
    void endOfRun();

private:
    void shoot(const std::string& path);
    void hashFrame();
    void timeFrame();
    void describeFrame();
    int m_count = 0;
    long m_frameLimit = -1;
    long long m_timeLimit = -1;
    std::string m_last;
    long m_every = 0;
    std::string m_folder;
    std::vector<std::string> m_next;
    bool m_lastWritten = false;
    std::string m_hashFile;
    std::string m_hashes;
    std::string m_timesFile;
    std::string m_times;
    double m_lastCpuMs = -1.0;
    std::string m_contentFile;
    std::string (*m_describer)() = nullptr;
    std::string m_content;
    std::string m_lastDescription;
    std::vector<uint8_t> m_pixels;  // kept between frames: a frame is 1.5 MB
};

Frames& frames();

}  // namespace detail
}  // namespace osp
