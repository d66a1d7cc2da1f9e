// The animation part of the scene-file database.
#include "collada/CColladaDatabase.h"

#include "collada/CSceneNodeAnimator.h"
#include "os/Printer.h"

namespace engine
{
namespace collada
{

CSceneNodeAnimator* CColladaDatabase::constructAnimator() const
{
	const char* why = nullptr;
	CSceneNodeAnimator* animator = CSceneNodeAnimator::construct(*this, &why);
	if (!animator && why)
		os::Printer::log(why, getAbsoluteFilename() ? getAbsoluteFilename() : "", ELL_WARNING);
	return animator;
}

} // namespace collada
} // namespace engine
