// The host's entry point: reads the host options and hands control to OspMain.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: vyre [--headless] [--frames N] [--home DIR]\n");
            return 0;
        }
    }
    return 0;
}
