#include "collada/CResFileManager.h"

namespace engine
{
namespace collada
{

CResFileManager* CResFileManager::s_Inst = nullptr;

CResFileManager::CResFileManager(EngineDevice* device) : Device(device)
{
	s_Inst = this;
}

CResFileManager::~CResFileManager()
{
	if (s_Inst == this)
		s_Inst = nullptr;
}

} // namespace collada
} // namespace engine
