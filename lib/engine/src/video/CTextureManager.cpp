/*
 * Keeps a driver's textures in one list sorted by name and hands out borrowed pointers to them. A
 * request by name or by file searches the list first; on a miss the driver builds the texture and
 * it joins the list. The list holds one reference per entry, taken in addTexture and given back
 * when the entry is removed or the manager is destroyed. The binary search relies on the order, so
 * adding and renaming both sort the list again.
 */
#include "video/CTextureManager.h"

#include "io/IFileSystem.h"
#include "io/IReadFile.h"
#include "os/Printer.h"
#include "video/CImage.h"
#include "video/CNullDriver.h"
#include "video/SDummyTexture.h"

#include <cstring>

namespace engine
{
namespace video
{

// A prefix sorts before the longer name, so "ab" comes before "abc". Characters compare as signed,
// which puts bytes from 0x80 up ahead of ASCII.
bool CTextureManager::SSurface::operator<(const SSurface& other) const
{
	const char* a = Surface->getName().c_str();
	const char* b = other.Surface->getName().c_str();
	for (; *a && *b; ++a, ++b)
		if (*a != *b)
			return static_cast<signed char>(*a) < static_cast<signed char>(*b);
	return !*a && *b;
}

CTextureManager::CTextureManager(CNullDriver* driver) : Driver(driver), FullPathMode(true) {}

CTextureManager::~CTextureManager() { deleteAllTextures(); }

ITexture* CTextureManager::loadTextureFromFile(io::IReadFile* file, const char* name, bool flag)
{
	if (!file)
		return nullptr;
	const char* textureName = name ? name : file->getFileName();
	// Four bytes are enough to tell a native texture from an ordinary image. The position is then
	// put back, so that either reader starts where the caller left the file. A file with fewer
	// than four bytes left is treated as an image.
	const long start = file->getPos();
	char magic[4] = {0, 0, 0, 0};
	const bool native = file->read(magic, 4) == 4 && std::memcmp(magic, "BTEX", 4) == 0;
	if (!file->seek(start))
		return nullptr;
	if (native)
		return Driver->createDeviceDependentNativeTextureFromFile(file, textureName, flag);

	IImage* image = Driver->createImageFromFile(file);
	if (!image)
		return nullptr;
	ITexture* texture = Driver->createDeviceDependentTexture(image, textureName);
	// Runs whether or not the texture could be made, since the image is only needed for the call
	// above.
	image->drop();
	return texture;
}

ITexture* CTextureManager::getTexture(const char* name)
{
	if (!name)
		return nullptr;
	// A drive-letter path switches full paths off for good.
	if (name[0] && name[1] == ':')
		FullPathMode = false;
	io::IFileSystem* fileSystem = Driver->getFileSystem();
	core::stringc path(name);
	if (FullPathMode && fileSystem)
		path = fileSystem->getAbsolutePath(path);

	if (ITexture* found = findTexture(path.c_str()))
		return found;
	io::IReadFile* file = fileSystem ? fileSystem->createAndOpenFile(path.c_str()) : nullptr;
	if (!file)
		return nullptr;
	ITexture* texture = loadTextureFromFile(file, path.c_str(), false);
	file->drop();
	// A null texture is ignored here, so a failed load leaves no entry and the next request tries
	// the file again.
	keepMadeTexture(texture);
	return texture;
}

ITexture* CTextureManager::getTexture(const core::stringc& name) { return getTexture(name.c_str()); }

ITexture* CTextureManager::getTexture(io::IReadFile* file, bool flag)
{
	if (!file)
		return nullptr;
	if (ITexture* found = findTexture(file->getFileName()))
		return found;
	ITexture* texture = loadTextureFromFile(file, nullptr, flag);
	if (!texture) {
		os::Printer::log("Could not load texture", file->getFileName(), ELL_WARNING);
		return nullptr;
	}
	keepMadeTexture(texture);
	return texture;
}

// Indices follow the name order, so adding, removing or renaming a texture can change the index of
// others.
ITexture* CTextureManager::getTextureByIndex(unsigned index)
{
	return index < Textures.size() ? Textures[index].Surface : nullptr;
}

unsigned CTextureManager::getTextureCount() const { return Textures.size(); }

void CTextureManager::renameTexture(ITexture* texture, const char* name)
{
	if (!texture)
		return;
	texture->Name = name;
	if (Textures.size() > 1)
		core::heapsort(Textures.pointer(), static_cast<int>(Textures.size()));
}

ITexture* CTextureManager::addTexture(const core::dimension2d<int>& size, const char* name, ECOLOR_FORMAT format)
{
	if (!name)
		return nullptr;
	IImage* image = new (EMH_DEFAULT) CImage(format, size);
	if (!image)
		return nullptr;
	ITexture* texture = Driver->createDeviceDependentTexture(image, name);
	image->drop();
	keepMadeTexture(texture);
	return texture;
}

// The caller keeps its own reference. Adding the same texture twice makes two entries, each with
// its own reference.
void CTextureManager::addTexture(ITexture* texture)
{
	if (!texture)
		return;
	texture->grab();
	SSurface surface;
	surface.Surface = texture;
	Textures.push_back(surface);
	Textures.sort();
}

ITexture* CTextureManager::addTexture(const char* name, IImage* image)
{
	if (!name || !image)
		return nullptr;
	ITexture* texture = Driver->createDeviceDependentTexture(image, name);
	keepMadeTexture(texture);
	return texture;
}

// A new texture arrives with its creator's reference. addTexture takes a second one for the list
// and the drop releases the first, which leaves the list as the owner and the caller with a
// borrowed pointer.
void CTextureManager::keepMadeTexture(ITexture* texture)
{
	if (!texture)
		return;
	addTexture(texture);
	texture->drop();
}

ITexture* CTextureManager::findTexture(const char* name)
{
	// A temporary texture on the stack carries the name, so the search uses the same comparison as
	// the sort.
	SDummyTexture key(name);
	SSurface surface;
	surface.Surface = &key;
	const int index = Textures.binary_search(surface);
	return index >= 0 ? Textures[static_cast<unsigned>(index)].Surface : nullptr;
}

void CTextureManager::removeTexture(ITexture* texture)
{
	if (!texture)
		return;
	for (unsigned i = 0; i < Textures.size(); ++i)
		if (Textures[i].Surface == texture) {
			// The entry goes first: the drop may destroy the texture, and the list must not point
			// to it by then.
			Textures.erase(i);
			texture->drop();
			return;
		}
}

void CTextureManager::removeAllTextures() { deleteAllTextures(); }

void CTextureManager::deleteAllTextures()
{
	// Dropping a texture may reach back into the manager: empty the list first.
	core::array<SSurface> textures(Textures);
	Textures.clear();
	for (unsigned i = 0; i < textures.size(); ++i)
		textures[i].Surface->drop();
}

} // namespace video
} // namespace engine
