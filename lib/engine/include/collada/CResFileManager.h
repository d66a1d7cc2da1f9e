#pragma once
// The process-wide cache of compiled scene files (".bdae"), keyed by absolute
// path: each file is loaded, checked and post-processed once, and unloaded
// when only the cache still holds it (while auto-unload is on).
//
// The engine device makes the one manager; its constructor stores it in
// s_Inst, through which all Collada code reaches it. get() adds no reference
// for the caller: wrap the file in a CColladaDatabase to keep it.
//
// Files are outside data: a file that is not a sound resource image or whose
// records do not hold together (checkCollada.h) is refused with one warning
// line and never enters the cache.
#include <map>
#include <string>

#include "IReferenceCounted.h"

namespace engine
{

class EngineDevice;

namespace io
{
class IFileSystem;
class IReadFile;
} // namespace io
namespace video
{
class IVideoDriver;
} // namespace video

namespace collada
{

class CResFile;
struct SCollada;

class CResFileManager : public IReferenceCounted
{
public:
	typedef void (*LoadCallback)(CResFile* file, void* user);

	explicit CResFileManager(EngineDevice* device);
	//! Without a device: the file system and driver are given (either may be null).
	CResFileManager(io::IFileSystem* fileSystem, video::IVideoDriver* driver);
	~CResFileManager() override;

	EngineDevice* getDevice() const { return Device; }
	io::IFileSystem* getFileSystem() const;
	video::IVideoDriver* getVideoDriver() const;

	//! async: null (there is no asynchronous loading); else get(name, true).
	CResFile* load(const char* name, bool async = false, LoadCallback callback = nullptr);
	CResFile* load(io::IReadFile* file, bool async = false, LoadCallback callback = nullptr, bool inPlace = false);

	CResFile* get(const char* name, bool create);
	CResFile* get(io::IReadFile* file, bool create, bool inPlace);
	//! The name resolved in the directory of the referencing file.
	CResFile* get(CResFile* from, const char* name, bool create);

	//! 0 unloaded, 1 unloaded though held elsewhere (force), 2 kept because
	//! held elsewhere, 3 not cached.
	int unload(const char* name, bool force = false);
	int unload(const SCollada* collada, bool force = false);
	//! Unloads every file nobody else holds; answers how many.
	int unloadAll();

	//! 0, or -1 when the version check refuses the file.
	int postLoadProcess(CResFile* file, io::IReadFile* sourceFile);
	//! Looks up the textures of every image record again.
	void updateExternalResources(CResFile* file, io::IReadFile* sourceFile);

	bool getAutoUnload() const { return AutoUnload; }
	void setAutoUnload(bool on) { AutoUnload = on; }
	unsigned getFileCount() const { return unsigned(Files.size()); }

	//! The manager made last, null once it is gone.
	static CResFileManager* s_Inst;

private:
	CResFile* cacheNew(const std::string& key, io::IReadFile* file, bool inPlace, io::IReadFile* sourceForTextures);
	int unloadEntry(std::map<std::string, CResFile*>::iterator it, bool force);
	std::string absolute(const char* name) const;

	EngineDevice* Device;
	io::IFileSystem* FileSystem;
	video::IVideoDriver* Driver;
	std::map<std::string, CResFile*> Files;
	bool AutoUnload;
};

} // namespace collada
} // namespace engine
