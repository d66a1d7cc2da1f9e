#pragma once
// A logger that writes each message as one line on the standard error stream.
#include "ILogger.h"

namespace engine
{

class CStdErrLogger : public ILogger
{
public:
	explicit CStdErrLogger(ELOG_LEVEL level = ELL_INFORMATION) : LogLevel(level) {}

	ELOG_LEVEL getLogLevel() const override { return LogLevel; }
	void setLogLevel(ELOG_LEVEL level) override { LogLevel = level; }

	void log(const char* text, ELOG_LEVEL level = ELL_INFORMATION) override;
	void log(const char* text, const char* hint, ELOG_LEVEL level = ELL_INFORMATION) override;
	void log(const char16_t* text, const char16_t* hint, ELOG_LEVEL level = ELL_INFORMATION) override;
	void log(const char16_t* text, ELOG_LEVEL level = ELL_INFORMATION) override;

private:
	ELOG_LEVEL LogLevel;
};

} // namespace engine
