#pragma once
// Scope guard that keeps the resource-file cache from unloading files while a
// scene is built from several short-lived database handles: clears the
// manager's auto-unload flag and writes the saved value back at scope end.
#include "collada/CResFileManager.h"

namespace engine
{
namespace collada
{

struct SAutoUnloadOff
{
	SAutoUnloadOff() : Saved(CResFileManager::s_Inst ? CResFileManager::s_Inst->getAutoUnload() : true)
	{
		if (CResFileManager::s_Inst)
			CResFileManager::s_Inst->setAutoUnload(false);
	}
	~SAutoUnloadOff()
	{
		if (CResFileManager::s_Inst)
			CResFileManager::s_Inst->setAutoUnload(Saved);
	}
	SAutoUnloadOff(const SAutoUnloadOff&) = delete;
	SAutoUnloadOff& operator=(const SAutoUnloadOff&) = delete;

private:
	bool Saved;
};

} // namespace collada
} // namespace engine
