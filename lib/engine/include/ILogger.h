#pragma once
// Receiver of the engine's log messages.
#include "IReferenceCounted.h"

namespace engine
{

enum ELOG_LEVEL
{
	ELL_INFORMATION = 0,
	ELL_WARNING = 1,
	ELL_ERROR = 2,
	ELL_NONE = 3
};

class ILogger : public virtual IReferenceCounted
{
public:
	virtual ~ILogger() {}

	// Messages below this level are not written.
	virtual ELOG_LEVEL getLogLevel() const = 0;
	virtual void setLogLevel(ELOG_LEVEL level) = 0;

	virtual void log(const char* text, ELOG_LEVEL level = ELL_INFORMATION) = 0;
	virtual void log(const char* text, const char* hint, ELOG_LEVEL level = ELL_INFORMATION) = 0;
	virtual void log(const char16_t* text, const char16_t* hint, ELOG_LEVEL level = ELL_INFORMATION) = 0;
	virtual void log(const char16_t* text, ELOG_LEVEL level = ELL_INFORMATION) = 0;
};

} // namespace engine
