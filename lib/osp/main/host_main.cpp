// The host's entry point: reads the host options, prepares the host, and hands
// control to the application's OspMain. The game itself takes no command line, so
// OspMain sees only the program name.
#include "osp/Host.h"

#include <csignal>
#include <cstdio>
#include <string>

extern "C" int OspMain(int argc, char** argv);

int main(int argc, char** argv)
{
    // A write past the file-size limit then fails with its reason instead of killing
    // the process; the file it replaces stays as it was.
    std::signal(SIGXFSZ, SIG_IGN);
    osp::host::Options options;
    std::string message;
    if (osp::host::parseOptions(argc, argv, options, message) != 0) {
        std::fprintf(stderr, "vyre: %s\n%s", message.c_str(), osp::host::usage());
        return 2;
    }
    if (options.help) {
        std::fputs(osp::host::usage(), stdout);
        return 0;
    }
    if (!osp::host::configure(options, message)) {
        std::fprintf(stderr, "vyre: %s\n", message.c_str());
        return 1;
    }
    char program[] = "vyre";
    char* appArgs[] = {argc > 0 && argv[0] ? argv[0] : program, nullptr};
    const int r = OspMain(1, appArgs);
    return osp::host::finish(r);
}
