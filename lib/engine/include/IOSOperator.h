#pragma once
// Operating-system services the engine may ask for.
#include "IReferenceCounted.h"

namespace engine
{

class IOSOperator : public virtual IReferenceCounted
{
public:
	virtual ~IOSOperator() {}

	virtual const char16_t* getOperationSystemVersion() const = 0;
	virtual void copyToClipboard(const char* text) const = 0;
	// Null when the clipboard is empty or unavailable.
	virtual const char* getTextFromClipboard() const = 0;
	// False when unknown; the out-value is then untouched.
	virtual bool getProcessorSpeedMHz(unsigned* mhz) const = 0;
	virtual bool getSystemMemory(unsigned* total, unsigned* available) const = 0;
};

} // namespace engine
