/*
 * Lets code that needs textures, files or mesh data run without a graphics device. A requested
 * file is served from a byte vector in the file system, and once decoded its image reaches the
 * driver, which wraps it in a texture that shares the image's pixels. Public counters on the
 * driver, the textures and the file system record calls, so a test can tell cached answers from
 * new work. The mesh buffer stands apart: a test fills its public vectors directly.
 */
#pragma once
// Test doubles around the null driver: a texture over a software image, a
// null driver that makes such textures (and counts what it was asked), a file
// system of files in memory, and a mesh buffer of standard vertices. Tests of
// other layers that need textures without a device may use them too.
#include <map>
#include <string>
#include <vector>

#include "io/IFileSystem.h"
#include "io/IReadFile.h"
#include "scene/IMeshBuffer.h"
#include "video/CImage.h"
#include "video/CNullDriver.h"
#include "video/CNullMaterialRenderer.h"
#include "video/ITexture.h"
#include "video/SMaterial.h"

namespace videotest
{

// A texture that is a software image: lock hands out its pixels.
class ImageTexture : public engine::video::ITexture
{
public:
	// Takes a reference of its own, so the caller may drop the image at once. The image must not
	// be null, which TextureDriver checks before it gets here.
	ImageTexture(engine::video::IImage* image, const char* name) : ITexture(name), Image(image) { Image->grab(); }
	~ImageTexture() override { Image->drop(); }

	// The pointer leads to the image's own pixels, so writes land there with no copy, even when
	// readOnly is set.
	void* lock(bool readOnly = false) override
	{
		(void)readOnly;
		++Locks;
		return Image->lock();
	}
	void unlock() override { ++Unlocks; }
	// Both sizes are the image's: nothing is scaled, so a 17x9 picture is reported as 17x9 by
	// either method.
	const engine::core::dimension2d<int>& getOriginalSize() const override { return Image->getDimension(); }
	const engine::core::dimension2d<int>& getSize() const override { return Image->getDimension(); }
	engine::video::E_DRIVER_TYPE getDriverType() const override { return engine::video::EDT_NULL; }
	engine::video::ECOLOR_FORMAT getColorFormat() const override { return Image->getColorFormat(); }
	unsigned getPitch() const override { return Image->getPitch(); }
	void regenerateMipMapLevels() override { ++MipMapRegenerations; }

	engine::video::IImage* Image;
	int Locks = 0;
	int Unlocks = 0;
	int MipMapRegenerations = 0;
};

// The null driver, with the built-in null renderers, making image textures
// and counting the requests that reach it.
class TextureDriver : public engine::video::CNullDriver
{
public:
	explicit TextureDriver(engine::io::IFileSystem* fs = nullptr)
	    : CNullDriver(fs, engine::core::dimension2d<int>(800, 480))
	{
		// Adds one renderer for each built-in material type. The reference made by new passes to
		// the driver, so nothing is dropped here.
		for (unsigned i = 0; i < engine::video::EMT_BUILT_IN_COUNT; ++i)
			addAndDropMaterialRenderer(new engine::video::CNullMaterialRenderer());
	}

	engine::video::ITexture* createDeviceDependentTexture(engine::video::IImage* image, const char* name) override
	{
		// Counted before the null check, so a request without an image raises the counter too and
		// answers null.
		++DeviceTextures;
		return image ? new ImageTexture(image, name) : nullptr;
	}
	engine::video::ITexture* createDeviceDependentNativeTextureFromFile(engine::io::IReadFile* file, const char* name,
	                                                                    bool flag) override
	{
		++NativeTextures;
		return CNullDriver::createDeviceDependentNativeTextureFromFile(file, name, flag);
	}

	int DeviceTextures = 0;
	int NativeTextures = 0;
};

// Files in memory, found by name in any letter case (as the game's archives
// find theirs); names without '/' live under "/Home/".
class MemoryFileSystem : public engine::io::IFileSystem
{
public:
	// The name is only lower-cased, not expanded: "y.png" and "/Home/y.png" are two entries, and a
	// file asked for through getAbsolutePath must be added with its "/Home/". Adding a name again
	// in another letter case replaces the earlier bytes.
	void add(const std::string& name, const std::vector<unsigned char>& bytes) { Files[lower(name)] = bytes; }

	engine::io::IReadFile* createAndOpenFile(const char* name) override
	{
		++Opens;
		auto it = Files.find(lower(name ? name : ""));
		if (it == Files.end())
			return nullptr;
		// An empty vector may return null from data(), so an empty file points at Empty with size
		// 0 instead. The last argument leaves ownership with the map, so the entry must stay
		// unchanged while the reader is in use.
		return engine::io::createMemoryReadFile(it->second.empty() ? &Empty : it->second.data(),
		                                        long(it->second.size()), name, false);
	}
	engine::io::IReadFile* createMemoryReadFile(void* memory, int size, const char* name, bool ownsData) override
	{
		return engine::io::createMemoryReadFile(memory, size, name, ownsData);
	}
	engine::io::IWriteFile* createAndWriteFile(const char*, bool) override { return nullptr; }
	bool addZipFileArchive(const char*, bool, bool) override { return false; }
	bool addFolderFileArchive(const char*, bool, bool) override { return false; }
	bool addPakFileArchive(const char*, bool, bool) override { return false; }
	bool removeFileArchive(const char*) override { return false; }
	const char* getWorkingDirectory() override { return "/Home/"; }
	bool changeWorkingDirectoryTo(const char*) override { return false; }
	// A '/' anywhere marks a name as complete: "Sky.PNG" becomes "/Home/Sky.PNG", but
	// "sub/Sky.PNG" comes back unchanged. Letter case is kept, as the lookups lower it themselves.
	engine::core::stringc getAbsolutePath(const engine::core::stringc& name) const override
	{
		if (name.findLast('/') >= 0)
			return name;
		engine::core::stringc path("/Home/");
		path += name;
		return path;
	}
	engine::core::stringc getFileDir(const engine::core::stringc& name) const override { return name; }
	engine::core::stringc getFileBasename(const engine::core::stringc& name, bool) const override { return name; }
	// Looks the name up as given, without adding "/Home/", and leaves Opens alone.
	bool existFile(const char* name) const override { return Files.count(lower(name ? name : "")) != 0; }
	bool existFile(const engine::core::stringc& name) const override { return existFile(name.c_str()); }
	engine::io::IEngineXMLReader<char16_t, engine::IReferenceCounted>* createXMLReader(const char*) override
	{
		return nullptr;
	}
	engine::io::IEngineXMLReader<char16_t, engine::IReferenceCounted>* createXMLReader(engine::io::IReadFile*) override
	{
		return nullptr;
	}
	engine::io::IEngineXMLReader<char, engine::IReferenceCounted>* createXMLReaderUTF8(const char*) override
	{
		return nullptr;
	}
	engine::io::IEngineXMLReader<char, engine::IReferenceCounted>* createXMLReaderUTF8(engine::io::IReadFile*) override
	{
		return nullptr;
	}
	engine::io::IAttributes* createEmptyAttributes(engine::video::IVideoDriver*) override { return nullptr; }

	// Keys are lower-case; an entry put in directly with a capital from A to Z in its name would
	// never be found.
	std::map<std::string, std::vector<unsigned char>> Files;
	int Opens = 0;

private:
	static std::string lower(std::string name)
	{
		// Only A to Z change, by adding 32 ('S', 83, becomes 's', 115); other bytes, such as those
		// of multi-byte UTF-8 letters, stay as they are.
		for (char& c : name)
			if (c >= 'A' && c <= 'Z')
				c = char(c + 32);
		return name;
	}

	unsigned char Empty = 0;
};

// A mesh buffer of standard vertices and 16-bit indices (triangles unless told otherwise).
class VertexMeshBuffer : public engine::scene::IMeshBuffer
{
public:
	engine::scene::E_PRIMITIVE_TYPE getPrimitiveType() const override { return PrimitiveType; }
	engine::video::SMaterial& getMaterial() override { return Material; }
	const engine::video::SMaterial& getMaterial() const override { return Material; }
	engine::video::E_VERTEX_TYPE getVertexType() const override { return engine::video::EVT_STANDARD; }
	const void* getVertices() const override { return Vertices.data(); }
	void* getVertices() override { return Vertices.data(); }
	unsigned getVertexCount() const override { return unsigned(Vertices.size()); }
	engine::video::E_INDEX_TYPE getIndexType() const override { return engine::video::EIT_16BIT; }
	const void* getIndices() const override { return Indices.data(); }
	void* getIndices() override { return Indices.data(); }
	unsigned getIndexCount() const override { return unsigned(Indices.size()); }
	const engine::core::aabbox3df& getBoundingBox() const override { return Box; }
	void setBoundingBox(const engine::core::aabbox3df& box) override { Box = box; }
	// Does nothing, so the box is whatever was last stored in it; changing vertices does not move
	// it.
	void recalculateBoundingBox() override {}
	const engine::core::vector3df& getPosition(unsigned i) const override { return Vertices[i].Pos; }
	engine::core::vector3df& getPosition(unsigned i) override { return Vertices[i].Pos; }
	const engine::core::vector3df& getNormal(unsigned i) const override { return Vertices[i].Normal; }
	engine::core::vector3df& getNormal(unsigned i) override { return Vertices[i].Normal; }
	// Standard vertices have layer 1 alone; any other reads (0, 0), as in the real buffers.
	const engine::core::vector2df& getTCoords(unsigned i, unsigned layer) const override
	{
		return layer == 1 ? Vertices[i].TCoords : noTCoords();
	}
	engine::core::vector2df& getTCoords(unsigned i, unsigned layer) override
	{
		return layer == 1 ? Vertices[i].TCoords : noTCoords();
	}
	// Ignored: geometry is added through Vertices and Indices.
	void append(const void*, unsigned, const unsigned short*, unsigned) override {}
	void append(const IMeshBuffer*) override {}
	engine::scene::E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return VertexHint; }
	engine::scene::E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return IndexHint; }
	void setHardwareMappingHint(engine::scene::E_HARDWARE_MAPPING hint, engine::scene::E_BUFFER_TYPE buffer) override
	{
		// The buffer type is tested bit by bit, so a value with both bits sets both hints in one
		// call.
		if (buffer & engine::scene::EBT_VERTEX)
			VertexHint = hint;
		if (buffer & engine::scene::EBT_INDEX)
			IndexHint = hint;
	}
	void setDirty(engine::scene::E_BUFFER_TYPE) override {}
	// The IDs stay at 1 and setDirty is ignored, so code that compares IDs to decide on a new
	// upload sees a buffer that never changes.
	unsigned getChangedID_Vertex() const override { return 1; }
	unsigned getChangedID_Index() const override { return 1; }

	engine::scene::E_PRIMITIVE_TYPE PrimitiveType = engine::scene::EPT_TRIANGLES;
	std::vector<engine::video::S3DVertex> Vertices;
	std::vector<unsigned short> Indices;
	engine::video::SMaterial Material;
	engine::core::aabbox3df Box;
	engine::scene::E_HARDWARE_MAPPING VertexHint = engine::scene::EHM_NEVER;
	engine::scene::E_HARDWARE_MAPPING IndexHint = engine::scene::EHM_NEVER;
};

} // namespace videotest
