#pragma once
// The phone offers no clipboard and no system figures; only the version text is kept.
#include "IOSOperator.h"
#include "core/string.h"

namespace engine
{

class COSOperator : public IOSOperator
{
public:
	explicit COSOperator(const char16_t* osVersion);

	const char16_t* getOperationSystemVersion() const override;
	void copyToClipboard(const char* text) const override;
	const char* getTextFromClipboard() const override;
	bool getProcessorSpeedMHz(unsigned* mhz) const override;
	bool getSystemMemory(unsigned* total, unsigned* available) const override;

private:
	core::stringw OperatingSystem;
};

} // namespace engine
