// Frame counting, run limits and screenshots.
#include "Frames.h"

#include "Clock.h"
#include "HostLog.h"
#include "ScriptRun.h"
#include "osp/AtomicFile.h"
#include "osp/GlSupport.h"
#include "osp/sgl.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace osp {
namespace detail {

Frames& frames()
{
    static Frames f;
    return f;
}

void Frames::reset()
{
    m_count = 0;
    m_frameLimit = -1;
    m_timeLimit = -1;
    m_last.clear();
    m_every = 0;
    m_folder.clear();
    m_next.clear();
    m_lastWritten = false;
    m_hashFile.clear();
    m_hashes.clear();
    m_timesFile.clear();
    m_times.clear();
    m_lastCpuMs = -1.0;
    m_contentFile.clear();
    m_describer = nullptr;
    m_content.clear();
    m_lastDescription.clear();
}

void Frames::setFrameContent(const std::string& file, std::string (*describer)())
{
    m_contentFile = file;
    m_describer = describer;
    m_content.clear();
    m_lastDescription.clear();
}

void Frames::describeFrame()
{
    std::string lines = m_describer();
    // The count is tested too because the first frame's description may be empty and so equal the
    // cleared m_lastDescription; that frame is listed all the same.
    if (m_count > 1 && lines == m_lastDescription) return;
    m_content += "frame " + std::to_string(m_count) + "\n";
    m_content += lines;
    m_lastDescription = std::move(lines);
}

void Frames::setFrameTimes(const std::string& file)
{
    m_timesFile = file;
    m_times.clear();
    m_lastCpuMs = -1.0;
}

namespace {

double processCpuMs()
{
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1.0e6;
}

}  // namespace

void Frames::timeFrame()
{
    const double cpuMs = processCpuMs();
    // A negative m_lastCpuMs means there is no earlier reading, so the first frame is charged with
    // all the CPU time since the process started.
    const double spent = m_lastCpuMs < 0.0 ? cpuMs : cpuMs - m_lastCpuMs;
    m_lastCpuMs = cpuMs;
    // The second field of statm is the resident size in pages.
    long residentPages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        long size = 0;
        if (std::fscanf(statm, "%ld %ld", &size, &residentPages) != 2) residentPages = 0;
        std::fclose(statm);
    }
    // With 4096-byte pages, 1000 pages give 4000 KiB. When statm cannot be opened or parsed the
    // figure is 0 and the line is still written.
    const long long residentKiB = static_cast<long long>(residentPages) * (sysconf(_SC_PAGESIZE) / 1024);
    const std::string& state = scriptRun().shownState();
    char line[160];
    // An empty state is written as "-", so that a reader splitting the line at spaces still finds
    // the stage in the sixth field.
    std::snprintf(line, sizeof line, "%d %lld %.2f %lld %s %d\n", m_count, clock().now(), spent, residentKiB,
                  state.empty() ? "-" : state.c_str(), scriptRun().shownStage());
    m_times += line;
}

void Frames::setFrameHashes(const std::string& file)
{
    m_hashFile = file;
    m_hashes.clear();
}

void Frames::hashFrame()
{
    if (hostLog().failed()) return;
    std::vector<uint8_t>& rgba = m_pixels;
    int width = 0, height = 0;
    if (!osp::gl::readFrame(rgba, width, height)) {
        hostLog().fatal(
            ("cannot read frame " + std::to_string(m_count) + " for its hash (" + osp::gl::failure() + ")").c_str());
        return;
    }
    // FNV-1a taken a 64-bit word at a time (eight times fewer steps than bytewise):
    // the size first, then the pixels, the tail padded with zeros.
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](uint64_t word) {
        h ^= word;
        h *= 1099511628211ull;
    };
    // A frame 480 wide and 800 high gives the word 0x000001E000000320. Without it, an 800 by 480
    // frame made of the same bytes would get the same hash.
    mix(static_cast<uint64_t>(static_cast<uint32_t>(width)) << 32 | static_cast<uint32_t>(height));
    // A 3 by 3 frame has 36 bytes: 32 go in as four words, the last 4 in a padded one. Words are
    // read in the host's byte order, so hashes compare only between hosts that share it.
    const size_t whole = rgba.size() / 8 * 8;
    for (size_t at = 0; at < whole; at += 8) {
        uint64_t word;
        std::memcpy(&word, &rgba[at], 8);
        mix(word);
    }
    if (whole < rgba.size()) {
        uint64_t word = 0;
        std::memcpy(&word, &rgba[whole], rgba.size() - whole);
        mix(word);
    }
    char line[48];
    std::snprintf(line, sizeof line, "%d %016llx\n", m_count, static_cast<unsigned long long>(h));
    m_hashes += line;
}

void Frames::setScreenshots(const std::string& last, long every, const std::string& folder)
{
    m_last = last;
    m_every = every;
    m_folder = folder;
}

void Frames::setLimits(long frameLimit, long long untilMs)
{
    m_frameLimit = frameLimit;
    m_timeLimit = untilMs;
}

bool Frames::limitReached(long long now) const
{
    // A negative limit is off. A frame limit of 3 holds from the third presented frame on, and a
    // limit of 0 holds before any frame.
    return (m_frameLimit >= 0 && m_count >= m_frameLimit) || (m_timeLimit >= 0 && now >= m_timeLimit);
}

void Frames::shoot(const std::string& path)
{
    // Once the run has failed no further screenshot is taken, which also skips those still waiting
    // for the same frame.
    if (hostLog().failed()) return;
    std::vector<unsigned char> png;
    if (!osp::gl::encodeFramePng(png)) {
        hostLog().fatal(("cannot write the screenshot " + path + " (" + osp::gl::failure() + ")").c_str());
        return;
    }
    std::string message;
    if (!replaceFile(path, png.data(), png.size(), &message)) hostLog().fatal(message.c_str());
}

void Frames::presented()
{
    // Counted before anything else, so the first frame is number 1 in the lists, the file names
    // and the limit tests below.
    ++m_count;
    // Timed ahead of the hash, the description and the screenshots, so that their CPU time does
    // not enter this frame's own figure.
    if (!m_timesFile.empty()) timeFrame();
    if (!m_hashFile.empty()) hashFrame();
    if (describesFrames()) describeFrame();
    // With m_every at 10, frames 10, 20 and 30 are written, the first as /frame-000010.png inside
    // m_folder.
    if (m_every > 0 && !m_folder.empty() && m_count % m_every == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", m_count);
        shoot(m_folder + name);
    }
    // Tested for equality, so the shot is taken once, on the frame that reaches the limit;
    // m_lastWritten then keeps endOfRun from taking it again.
    if (m_frameLimit >= 0 && m_count == m_frameLimit && !m_last.empty()) {
        shoot(m_last);
        m_lastWritten = true;
    }
    for (const std::string& path : m_next) shoot(path);
    m_next.clear();
    // The host's own hash and screenshots (a PNG costs 50 to 180 ms) are left out of
    // the next frame's time: it is the application's.
    if (!m_timesFile.empty()) m_lastCpuMs = processCpuMs();
    // Called last: a screenshot requested from inside this call lands in the emptied m_next and is
    // taken of the following frame.
    scriptRun().framePresented(m_count);
}

void Frames::endOfRun()
{
    // Unlike the times and the content, the hashes are not written after a failed run, so a list
    // from an earlier run stays as it was.
    if (!m_hashFile.empty() && !hostLog().failed()) {
        std::string message;
        if (!replaceFile(m_hashFile, m_hashes.data(), m_hashes.size(), &message)) hostLog().fatal(message.c_str());
    }
    // Written after a failed run too: its frames are what tell where it went wrong.
    if (!m_timesFile.empty()) {
        std::string message;
        // A write error is reported only while the run has not failed yet, so the first failure
        // stays the one reported.
        if (!replaceFile(m_timesFile, m_times.data(), m_times.size(), &message) && !hostLog().failed())
            hostLog().fatal(message.c_str());
    }
    if (!m_contentFile.empty()) {
        // Closed by the run's frame count, so that a reader tells a whole file from a
        // cut one: the frames after the last listed showed what it did.
        m_content += "frames " + std::to_string(m_count) + "\n";
        std::string message;
        if (!replaceFile(m_contentFile, m_content.data(), m_content.size(), &message) && !hostLog().failed())
            hostLog().fatal(message.c_str());
    }
    if (!m_next.empty() && !hostLog().failed()) {
        hostLog().fatal(
            ("the screenshot " + m_next.front() + " was not written: the run ended before another frame").c_str());
        m_next.clear();
    }
    // Work remains here only when the run ended some other way than by reaching its frame limit,
    // for example by time or by a quit. With a frame limit of 0 the test in presented never
    // matches either, since the count is at least 1 there.
    if (m_last.empty() || m_lastWritten || hostLog().failed()) return;
    if (m_count == 0) {
        hostLog().fatal(("no frame was presented, so the screenshot " + m_last + " was not written").c_str());
        return;
    }
    shoot(m_last);
    m_lastWritten = true;
}

}  // namespace detail
}  // namespace osp
