// The platform's log lines (stderr with --verbose, kept in memory for a test run)
// and the one fatal failure that ends a run.
#pragma once

#include <string>
#include <vector>

namespace osp {
namespace detail {

class HostLog {
public:
    // Quiet, nothing kept, no failure.
    void reset();

    void setVerbose(bool on) { m_verbose = on; }
    bool verbose() const { return m_verbose; }
    // Keeps the lines of __App_info for a test (at most a fixed number).
    void setKeepLines(bool on) { m_keep = on; }
    void line(const std::string& text);
    const std::vector<std::string>& lines() const { return m_lines; }

    // See osp::host::fatal: the first failure is printed and kept; later ones are dropped.
    void fatal(const char* message);
    bool failed() const { return m_failed; }
    const std::string& failure() const { return m_failure; }

private:
    bool m_verbose = false;
    bool m_keep = false;
    std::vector<std::string> m_lines;
    bool m_failed = false;
    std::string m_failure;
};

HostLog& hostLog();

}  // namespace detail
}  // namespace osp
