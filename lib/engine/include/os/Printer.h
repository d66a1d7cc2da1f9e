#pragma once
// The engine's logging front end. Every engine message passes through here;
// with no logger installed (the default) messages are discarded.
#include "ILogger.h"

namespace engine
{
namespace os
{

class Printer
{
public:
	// Debug output hook; writes nothing.
	static void print(const char* message);

	static void log(const char* message, ELOG_LEVEL level = ELL_INFORMATION);
	static void log(const char* message, const char* hint, ELOG_LEVEL level = ELL_INFORMATION);
	static void log(const char16_t* message, ELOG_LEVEL level = ELL_INFORMATION);

	// The installed logger's level, ELL_NONE without one.
	static ELOG_LEVEL getLogLevel();
	// Sets the installed logger's level; nothing without one.
	static void setLogLevel(ELOG_LEVEL level);

	// Installs a logger (taking a reference) in place of the current one
	// (released); null uninstalls.
	static void setLogger(ILogger* logger);

	// The installed logger, null by default.
	static ILogger* Logger;
};

} // namespace os
} // namespace engine
