// An Xvfb server of the test's own, on a display number of its own in a range that
// other tools leave alone, held by a file lock for the server's lifetime.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace osptest {

inline bool haveXvfb() { return std::system("command -v Xvfb > /dev/null 2>&1") == 0; }

class Xvfb {
public:
    Xvfb()
    {
        for (int n = 140; n < 200 && m_display.empty(); ++n) {
            const std::string lockPath = "/tmp/osp-test-xvfb-" + std::to_string(n) + ".lock";
            const int lock = open(lockPath.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
            if (lock < 0) continue;
            struct stat st {};
            const std::string socketPath = "/tmp/.X11-unix/X" + std::to_string(n);
            if (flock(lock, LOCK_EX | LOCK_NB) != 0 || stat(socketPath.c_str(), &st) == 0 ||
                stat(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), &st) == 0 || !start(n, socketPath)) {
                close(lock);
                continue;
            }
            m_lock = lock;
            m_display = ":" + std::to_string(n);
        }
    }
    ~Xvfb()
    {
        stop();
        if (m_lock >= 0) close(m_lock);
    }
    const std::string& display() const { return m_display; }

private:
    void stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    bool start(int n, const std::string& socketPath)
    {
        int fds[2];
        if (pipe(fds) != 0) return false;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const std::string display = ":" + std::to_string(n);
            const std::string fd = std::to_string(fds[1]);
            std::freopen("/dev/null", "w", stderr);
            execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen",
                   "0", "1024x768x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes the number and the line end separately and dies when the
        // second write finds the pipe closed: read the whole line.
        std::string line;
        char c = 0;
        while (m_pid > 0 && line.size() < 16 && read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        close(fds[0]);
        if (c != '\n') {
            stop();
            return false;
        }
        // Ready when its socket answers; however long a loaded machine takes, for as
        // long as the server lives (a hung one is left to the test's own time limit).
        while (!accepts(socketPath)) {
            if (waitpid(m_pid, nullptr, WNOHANG) != 0) {
                m_pid = -1;
                return false;
            }
            usleep(20000);
        }
        return true;
    }

    static bool accepts(const std::string& path)
    {
        const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0) return false;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        const bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(s);
        return ok;
    }

    pid_t m_pid = -1;
    int m_lock = -1;
    std::string m_display;
};

}  // namespace osptest
