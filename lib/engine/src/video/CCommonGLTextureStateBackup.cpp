/*
 * Remembers the driver's active texture unit and its texture when built; when destroyed, clears
 * that unit and binds the texture again. Without a driver both steps do nothing.
 */
#include "video/CCommonGLTextureStateBackup.h"

#include "video/CCommonGLDriver.h"

namespace engine
{
namespace video
{

CCommonGLTextureStateBackup::CCommonGLTextureStateBackup(CCommonGLDriver* driver)
    : Driver(driver), Unit(0), Texture(nullptr)
{
	if (!Driver)
		return;
	Unit = Driver->getActiveTextureUnit();
	Texture = Driver->getCurrentTexture(Unit);
}

CCommonGLTextureStateBackup::~CCommonGLTextureStateBackup()
{
	if (!Driver)
		return;
	Driver->setTexture(Unit, nullptr);
	Driver->setTexture(Unit, Texture);
}

} // namespace video
} // namespace engine
