#pragma once
// The process-wide cache of loaded compiled scene files. So far it only registers
// itself as the process's instance.
// PENDING(collada): loading and keeping the files join it with the Collada layer.
#include "IReferenceCounted.h"

namespace engine
{

class EngineDevice;

namespace collada
{

class CResFileManager : public IReferenceCounted
{
public:
	explicit CResFileManager(EngineDevice* device);
	~CResFileManager() override;

	EngineDevice* getDevice() const { return Device; }

	// The manager made last, null once it is gone.
	static CResFileManager* s_Inst;

private:
	EngineDevice* Device;
};

} // namespace collada
} // namespace engine
