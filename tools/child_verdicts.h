#pragma once
// Runs pieces of work in forked children, a few at a time, each under a time
// limit, and tells a child's own verdict from every other way it can end.
//
// A child answers through a pipe of its own (pass or fail, and a short text;
// or why it could not judge), then ends with status 0. A sanitizer report (memory error, undefined
// behaviour, or the leak check at exit) ends it with EXIT_SANITIZER instead:
// the child sets the sanitizer runtime's death callback. Only an answer
// followed by a clean exit counts as a verdict; a child that ends any other
// way (a sanitizer report, a crash, the time limit, another exit status, no
// answer) has a reason instead, and its answer, if any, is ignored.
//
// Fork only: the calling process must have no other threads. The children
// inherit the parent's memory; the work must not rely on anything the parent
// does after the fork.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace child_verdicts
{

// Distinct from 0 (the verdict's exit) and 1 (what the runtimes and many
// programs use for "error").
const int EXIT_SANITIZER = 86;
// Longer answers are cut, so a child never blocks on a full pipe.
const size_t MAX_ANSWER_TEXT = 4096;

struct answer
{
    bool pass = false;
    std::string text;
    // The work could not be judged (text says why): no verdict.
    bool unjudged = false;
};

struct ending
{
    bool has_verdict = false;
    bool pass = false; // the verdict, when there is one
    std::string text;  // the answer's text, when there is a verdict
    std::string why;   // when there is no verdict
};

inline void exit_on_sanitizer_report()
{
    _exit(EXIT_SANITIZER);
}

// What a child's wait status and answer bytes make.
inline ending classify(int status, const std::string& bytes)
{
    ending e;
    const bool answered = !bytes.empty() && (bytes[0] == 'P' || bytes[0] == 'F');
    if (WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        if (code == 0 && answered) {
            e.has_verdict = true;
            e.pass = bytes[0] == 'P';
            e.text = bytes.substr(1);
        } else if (code == 0 && !bytes.empty() && bytes[0] == 'E')
            e.why = bytes.substr(1);
        else if (code == 0)
            e.why = "ended without a verdict";
        else if (code == EXIT_SANITIZER)
            e.why = "sanitizer report (memory error, undefined behaviour or leak)";
        else
            e.why = "exit status " + std::to_string(code) + (answered ? " after its verdict" : "");
    } else if (WIFSIGNALED(status))
        e.why = WTERMSIG(status) == SIGALRM ? "time limit" : std::string("signal ") + strsignal(WTERMSIG(status));
    else
        e.why = "unknown ending";
    return e;
}

// Runs work(i) for i in [0, count) in children, at most jobs at a time, each
// stopped after seconds of wall-clock time; answers one ending per index.
template <class Work>
std::vector<ending> run(int count, int jobs, unsigned seconds, Work work)
{
    std::vector<ending> endings(size_t(count > 0 ? count : 0));
    struct running
    {
        int index;
        int fd;
    };
    std::map<pid_t, running> children;
    int next = 0;
    if (jobs < 1)
        jobs = 1;
    std::fflush(nullptr);
    while (next < count || !children.empty()) {
        while (next < count && int(children.size()) < jobs) {
            const int index = next++;
            int fds[2];
            if (pipe(fds) != 0) {
                endings[size_t(index)].why = "could not start (no pipe)";
                continue;
            }
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                if (__sanitizer_set_death_callback)
                    __sanitizer_set_death_callback(exit_on_sanitizer_report);
                alarm(seconds);
                const answer a = work(index);
                std::string bytes(1, a.unjudged ? 'E' : a.pass ? 'P' : 'F');
                bytes += a.text.substr(0, MAX_ANSWER_TEXT);
                size_t written = 0;
                while (written < bytes.size()) {
                    const ssize_t n = write(fds[1], bytes.data() + written, bytes.size() - written);
                    if (n <= 0)
                        break;
                    written += size_t(n);
                }
                close(fds[1]);
                std::fflush(nullptr);
                // exit, not _exit: the leak check runs at exit.
                std::exit(0);
            }
            close(fds[1]);
            if (pid < 0) {
                close(fds[0]);
                endings[size_t(index)].why = "could not start";
                continue;
            }
            children[pid] = running{index, fds[0]};
        }
        if (children.empty())
            break;
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid <= 0)
            break;
        const auto it = children.find(pid);
        if (it == children.end())
            continue;
        // The child has ended, so its end of the pipe is closed and this read
        // reaches the end of what it wrote.
        std::string bytes;
        char buffer[4096];
        ssize_t n;
        while ((n = read(it->second.fd, buffer, sizeof(buffer))) > 0)
            bytes.append(buffer, size_t(n));
        close(it->second.fd);
        endings[size_t(it->second.index)] = classify(status, bytes);
        children.erase(it);
    }
    return endings;
}

} // namespace child_verdicts
