#include "EngineDevice.h"

#include "os/CProcessBufferHeap.h"
#include "os/Printer.h"

namespace engine
{

namespace
{
// Devices alive; the first sets up the scratch heap and the last releases it.
int s_liveDevices = 0;
} // namespace

EngineDevice::EngineDevice()
{
	if (s_liveDevices == 0)
		setProcessBufferHeapSize(65536);
	++s_liveDevices;
}

EngineDevice::~EngineDevice()
{
	if (--s_liveDevices > 0)
		return;
	if (setProcessBufferHeapSize(0) == 1) {
		os::Printer::log("Failed to free process buffer heap due to the following allocated blocks:", ELL_ERROR);
		dumpProcessBufferAllocations(os::Printer::Logger, ELL_ERROR);
	}
}

} // namespace engine
