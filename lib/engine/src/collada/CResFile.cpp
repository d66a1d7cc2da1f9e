/*
 * Holds one loaded resource image together with the textures and driver reference that belong to
 * it. The image either lies in the memory of the source file, which is then kept open, or is read
 * into a block this object frees. If neither works, Image stays empty.
 */
#include "collada/CResFile.h"

#include <cstdint>

#include "collada/CResFileManager.h"
#include "collada/CResFileReader.h"
#include "engineMemory.h"
#include "io/IReadFile.h"
#include "video/ITexture.h"
#include "video/IVideoDriver.h"

namespace engine
{
namespace collada
{

CResFile::CResFile(const char* absoluteName, io::IReadFile* file, bool inPlace)
    : Name(absoluteName ? absoluteName : ""), SourceFile(nullptr), OwnImage(nullptr)
{
	if (!file)
		return;
	if (inPlace && file->isAllInMemory()) {
		long size = 0;
		void* buffer = file->getBuffer(&size);
		// Records are read as aligned words: a misaligned buffer is copied instead.
		if (buffer && size > 0 && uint64_t(size) <= 0xFFFFFFFFu && reinterpret_cast<uintptr_t>(buffer) % 4 == 0) {
			// Image points into the file's buffer, so the file has to live as long as this object.
			file->grab();
			SourceFile = file;
			Image = res::File(buffer, uint32_t(size));
			return;
		}
	}
	// The file may have been read before, so loading starts again from the beginning.
	file->seek(0);
	CResFileReader reader(file);
	res::File loaded;
	if (loaded.Init(&reader) == 0) {
		// Remembered separately because only a loaded block is freed; for an in-place image this
		// stays null.
		OwnImage = loaded.getImage();
		Image = loaded;
	}
}

CResFile::~CResFile()
{
	// Has to come before the members go, as it still needs the textures and the driver.
	releaseTextures();
	if (SourceFile)
		SourceFile->drop();
	engineFree(OwnImage);
}

void CResFile::releaseTextures()
{
	const bool autoUnload = !CResFileManager::s_Inst || CResFileManager::s_Inst->getAutoUnload();
	auto give = [&](video::ITexture*& t) {
		if (!t)
			return;
		// Read before the drop: 2 means this slot and the driver's list are the only holders.
		const int held = t->getReferenceCount();
		t->drop();
		// Only the driver's texture list still holds it.
		if (autoUnload && held == 2 && Driver)
			Driver->removeTexture(t);
		t = nullptr;
	};
	for (video::ITexture*& t : ImageTextures)
		give(t);
	for (std::vector<video::ITexture*>& frames : FrameTextures)
		for (video::ITexture*& t : frames)
			give(t);
	ImageTextures.clear();
	FrameTextures.clear();
	// Only after the loops, which may still call the driver to remove textures.
	if (Driver)
		Driver->drop();
	Driver = nullptr;
}

} // namespace collada
} // namespace engine
