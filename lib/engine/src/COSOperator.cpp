/*
 * Keeps the operating system version text given at construction and hands it back; the clipboard
 * and hardware queries are stubs that leave their arguments untouched and report that they have
 * nothing.
 */
#include "COSOperator.h"

namespace engine
{

COSOperator::COSOperator(const char16_t* osVersion) : OperatingSystem(osVersion) {}

const char16_t* COSOperator::getOperationSystemVersion() const { return OperatingSystem.c_str(); }

void COSOperator::copyToClipboard(const char* text) const { (void)text; }

const char* COSOperator::getTextFromClipboard() const { return nullptr; }

bool COSOperator::getProcessorSpeedMHz(unsigned* mhz) const
{
	(void)mhz;
	return false;
}

bool COSOperator::getSystemMemory(unsigned* total, unsigned* available) const
{
	(void)total;
	(void)available;
	return false;
}

} // namespace engine
