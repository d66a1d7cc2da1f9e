// The platform's information log.
#include "osp/Log.h"

#include "host/HostLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

// Formats a printf-style message and passes it to the host log as "tag line: message", with line
// ends at its tail removed.
extern "C" void __App_info(const char* pTag, int line, const char* pFormat, ...)
{
    // Longer text is cut at 1023 characters; a null format leaves this empty.
    char message[1024] = "";
    if (pFormat) {
        va_list args;
        va_start(args, pFormat);
        std::vsnprintf(message, sizeof message, pFormat, args);
        va_end(args);
    }
    std::string text = std::string(pTag ? pTag : "") + " " + std::to_string(line) + ": " + message;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    osp::detail::hostLog().line(text);
}
