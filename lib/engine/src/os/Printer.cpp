/*
 * Forwards log calls to one shared ILogger; until setLogger() installs one, messages are dropped
 * and the level reads as ELL_NONE.
 */
#include "os/Printer.h"

namespace engine
{
namespace os
{

ILogger* Printer::Logger = nullptr;

void Printer::print(const char* message) { (void)message; }

void Printer::log(const char* message, ELOG_LEVEL level)
{
	if (Logger)
		Logger->log(message, level);
}

void Printer::log(const char* message, const char* hint, ELOG_LEVEL level)
{
	if (Logger)
		Logger->log(message, hint, level);
}

void Printer::log(const char16_t* message, ELOG_LEVEL level)
{
	if (Logger)
		Logger->log(message, level);
}

ELOG_LEVEL Printer::getLogLevel() { return Logger ? Logger->getLogLevel() : ELL_NONE; }

void Printer::setLogLevel(ELOG_LEVEL level)
{
	if (Logger)
		Logger->setLogLevel(level);
}

void Printer::setLogger(ILogger* logger)
{
	// Grab before the drop below: if the same logger is set again, dropping first could destroy
	// it.
	if (logger)
		logger->grab();
	ILogger* old = Logger;
	Logger = logger;
	if (old)
		old->drop();
}

} // namespace os
} // namespace engine
