// The platform's information log.
#include "osp/Log.h"

#include "host/Platform.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
constexpr std::size_t kMaxCapturedLines = 100000;
}

extern "C" void __App_info(const char* pTag, int line, const char* pFormat, ...)
{
    char message[1024] = "";
    if (pFormat) {
        va_list args;
        va_start(args, pFormat);
        std::vsnprintf(message, sizeof message, pFormat, args);
        va_end(args);
    }
    std::string text = std::string(pTag ? pTag : "") + " " + std::to_string(line) + ": " + message;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    auto& p = osp::detail::Platform::get();
    if (p.captureLog && p.logLines.size() < kMaxCapturedLines)
        p.logLines.push_back(text);
    if (p.options.verbose)
        std::fprintf(stderr, "%s\n", text.c_str());
}
