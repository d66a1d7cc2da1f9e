// Frame counting, run limits and screenshots.
#include "Frames.h"

#include "HostLog.h"
#include "osp/AtomicFile.h"
#include "osp/GlSupport.h"
#include "osp/sgl.h"

#include <cstdio>
#include <vector>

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
    m_lastWritten = false;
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
    return (m_frameLimit >= 0 && m_count >= m_frameLimit) || (m_timeLimit >= 0 && now >= m_timeLimit);
}

void Frames::shoot(const std::string& path)
{
    if (hostLog().failed())
        return;
    std::vector<unsigned char> png;
    if (!osp::gl::encodeFramePng(png)) {
        hostLog().fatal(("cannot write the screenshot " + path + " (" + osp::gl::failure() + ")").c_str());
        return;
    }
    std::string message;
    if (!replaceFile(path, png.data(), png.size(), &message))
        hostLog().fatal(message.c_str());
}

void Frames::presented()
{
    ++m_count;
    if (m_every > 0 && !m_folder.empty() && m_count % m_every == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", m_count);
        shoot(m_folder + name);
    }
    if (m_frameLimit >= 0 && m_count == m_frameLimit && !m_last.empty()) {
        shoot(m_last);
        m_lastWritten = true;
    }
}

void Frames::endOfRun()
{
    if (m_last.empty() || m_lastWritten || hostLog().failed())
        return;
    if (m_count == 0) {
        hostLog().fatal(("no frame was presented, so the screenshot " + m_last + " was not written").c_str());
        return;
    }
    shoot(m_last);
    m_lastWritten = true;
}

}  // namespace detail
}  // namespace osp
