// Log lines and the fatal failure.
#include "HostLog.h"

#include <cstdio>

namespace osp {
namespace detail {

namespace {
// Prints log lines when verbose, keeps them in memory when asked, and holds the first fatal
// message. Past this cap lines are no longer kept, though still printed when verbose.
constexpr std::size_t kMaxKeptLines = 100000;
}

HostLog& hostLog()
{
    static HostLog l;
    return l;
}

void HostLog::reset()
{
    m_verbose = false;
    m_keep = false;
    m_lines.clear();
    m_failed = false;
    m_failure.clear();
}

void HostLog::line(const std::string& text)
{
    if (m_keep && m_lines.size() < kMaxKeptLines) m_lines.push_back(text);
    if (m_verbose) std::fprintf(stderr, "%s\n", text.c_str());
}

void HostLog::fatal(const char* message)
{
    // The first failure stands, since later ones often follow from it.
    if (m_failed) return;
    m_failed = true;
    m_failure = message ? message : "";
    std::fprintf(stderr, "vyre: %s\n", m_failure.c_str());
}

}  // namespace detail
}  // namespace osp
