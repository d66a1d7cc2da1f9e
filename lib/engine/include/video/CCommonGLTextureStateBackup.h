#pragma once
// A bracket for texture code that binds GL textures itself (creation,
// uploads, copies from the colour buffer): it remembers the texture of the
// active unit and binds it again on destruction, so that the driver's
// texture-unit cache and GL agree afterwards.

namespace engine
{
namespace video
{

class CCommonGLDriver;
class ITexture;

class CCommonGLTextureStateBackup
{
public:
	explicit CCommonGLTextureStateBackup(CCommonGLDriver* driver);
	~CCommonGLTextureStateBackup();

	CCommonGLTextureStateBackup(const CCommonGLTextureStateBackup&) = delete;
	CCommonGLTextureStateBackup& operator=(const CCommonGLTextureStateBackup&) = delete;

private:
	CCommonGLDriver* Driver;
	unsigned Unit;
	const ITexture* Texture;
};

} // namespace video
} // namespace engine
