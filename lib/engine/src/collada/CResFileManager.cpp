/*
 * Loads resource files, keeps them in a cache keyed by absolute path and attaches their textures.
 * The get methods look in the cache first and otherwise pass the file to cacheNew, which checks
 * the image and its records, enters it in Files and runs postLoadProcess. The cache owns one
 * reference per file and returned pointers carry none of their own, so a caller that keeps a file
 * must grab it. The unload methods use the reference count to see whether anybody else holds a
 * file.
 */
#include "collada/CResFileManager.h"

#include <cstring>
#include <string>

#include "EngineDevice.h"
#include "collada/CColladaDatabase.h"
#include "collada/CResFile.h"
#include "collada/SAutoUnloadOff.h"
#include "collada/SColladaRecords.h"
#include "collada/checkCollada.h"
#include "engineMemory.h"
#include "io/CMemoryReadFile.h"
#include "io/IFileSystem.h"
#include "io/IReadFile.h"
#include "os/Printer.h"
#include "video/ITexture.h"
#include "video/IVideoDriver.h"

namespace engine
{
namespace collada
{

CResFileManager* CResFileManager::s_Inst = nullptr;

CResFileManager::CResFileManager(EngineDevice* device)
    : Device(device), FileSystem(nullptr), Driver(nullptr), AutoUnload(true)
{
	// The manager built last becomes the global one; the destructor clears the pointer only if it
	// still refers to itself.
	s_Inst = this;
}

CResFileManager::CResFileManager(io::IFileSystem* fileSystem, video::IVideoDriver* driver)
    : Device(nullptr), FileSystem(fileSystem), Driver(driver), AutoUnload(true)
{
	s_Inst = this;
}

CResFileManager::~CResFileManager()
{
	// Later keys first, so a folder's files go before the folder's name.
	for (auto it = Files.rbegin(); it != Files.rend(); ++it)
		it->second->drop();
	Files.clear();
	if (s_Inst == this)
		s_Inst = nullptr;
}

// With a device, the file system and driver are asked for on each call; the stored pointers serve
// only a manager built without one.
io::IFileSystem* CResFileManager::getFileSystem() const { return Device ? Device->getFileSystem() : FileSystem; }

video::IVideoDriver* CResFileManager::getVideoDriver() const { return Device ? Device->getVideoDriver() : Driver; }

namespace
{

// "models" becomes "models/" and "models/" stays. An empty name stays empty, so it does not turn
// into the root directory.
std::string withSlash(const char* dir)
{
	std::string d(dir ? dir : "");
	if (!d.empty() && d.back() != '/')
		d += '/';
	return d;
}

} // namespace

// Makes the cache key, so one file reached by a relative and by a full path has one entry. With
// working directory "/data", the bare name "box" gives "/data/box". Without a file system the name
// itself is the key.
std::string CResFileManager::absolute(const char* name) const
{
	io::IFileSystem* fs = getFileSystem();
	if (!fs)
		return name;
	// A bare name lies in the working directory, where the file system opens it.
	if (!std::strchr(name, '/'))
		return withSlash(fs->getWorkingDirectory()) + name;
	return fs->getAbsolutePath(core::stringc(name)).c_str();
}

CResFile* CResFileManager::load(const char* name, bool async, LoadCallback)
{
	return async ? nullptr : get(name, true);
}

CResFile* CResFileManager::load(io::IReadFile* file, bool async, LoadCallback, bool inPlace)
{
	return async ? nullptr : get(file, true, inPlace);
}

// Returns null if the file is refused or its processing fails, and then leaves no entry behind.
// sourceForTextures may be null; it is the last place searched for textures.
CResFile* CResFileManager::cacheNew(const std::string& key, io::IReadFile* file, bool inPlace,
                                    io::IReadFile* sourceForTextures)
{
	CResFile* f = new (EMH_DEFAULT) CResFile(key.c_str(), file, inPlace);
	// Stays empty as long as the file is accepted. The records are checked only once the image
	// itself is valid.
	std::string why;
	if (!f->isValid())
		why = "not a resource image";
	else if (!checkCollada(f->getImage(), &why))
		why = "bad records (" + why + ")";
	if (!why.empty()) {
		os::Printer::log(("Collada file refused, " + why + ":").c_str(), key.c_str(), ELL_WARNING);
		f->drop();
		return nullptr;
	}
	// The reference from new passes to the cache here.
	Files[key] = f;
	if (postLoadProcess(f, sourceForTextures) != 0) {
		// Forced, so the failed file leaves the cache even if something has already taken a
		// reference to it.
		unloadEntry(Files.find(key), true);
		return nullptr;
	}
	return f;
}

CResFile* CResFileManager::get(const char* name, bool create)
{
	if (!name)
		return nullptr;
	SAutoUnloadOff guard;
	const std::string key = absolute(name);
	auto it = Files.find(key);
	if (it != Files.end())
		return it->second;
	if (!create)
		return nullptr;
	io::IFileSystem* fs = getFileSystem();
	io::IReadFile* file = fs ? fs->createAndOpenFile(name) : nullptr;
	if (!file)
		return nullptr;
	// Not in place: the content is read into the file's own image, so the opened file can be
	// dropped right after.
	CResFile* result = cacheNew(key, file, false, nullptr);
	file->drop();
	return result;
}

CResFile* CResFileManager::get(io::IReadFile* file, bool create, bool inPlace)
{
	if (!file)
		return nullptr;
	SAutoUnloadOff guard;
	const std::string key = absolute(file->getFileName());
	auto it = Files.find(key);
	if (it != Files.end())
		return it->second;
	if (!create)
		return nullptr;
	// The open file is also passed on as texture source, because it may carry textures in external
	// buffers. Its reference stays with the caller.
	return cacheNew(key, file, inPlace, file);
}

// Resolves a name relative to the folder of another file by changing the working directory for the
// length of the call. Without that file or a file system it acts like a plain get.
CResFile* CResFileManager::get(CResFile* from, const char* name, bool create)
{
	io::IFileSystem* fs = getFileSystem();
	if (!from || !fs)
		return get(name, create);
	const core::stringc saved(fs->getWorkingDirectory());
	// The file system prefixes bare names with the directory as it stands.
	fs->changeWorkingDirectoryTo(withSlash(fs->getFileDir(core::stringc(from->getName())).c_str()).c_str());
	CResFile* result = get(name, create);
	// Put back whether or not the load succeeded.
	fs->changeWorkingDirectoryTo(saved.c_str());
	return result;
}

// Returns 0 when unloaded, 1 when removed by force while others still hold it, 2 when refused for
// that reason, and 3 when there is no such entry.
int CResFileManager::unloadEntry(std::map<std::string, CResFile*>::iterator it, bool force)
{
	if (it == Files.end())
		return 3;
	int result = 0;
	// One reference is the cache's own, so two or more mean that somebody else uses the file.
	if (it->second->getReferenceCount() >= 2) {
		if (!force)
			return 2;
		result = 1;
	}
	// Fetched before the erase, which invalidates the iterator. After a forced unload the object
	// lives on until its other holders drop it.
	CResFile* f = it->second;
	Files.erase(it);
	f->drop();
	return result;
}

int CResFileManager::unload(const char* name, bool force)
{
	if (!name)
		return 3;
	return unloadEntry(Files.find(absolute(name)), force);
}

// Finds the file by the address of its root record, walking the whole cache. A null pointer
// matches nothing and gives 3.
int CResFileManager::unload(const SCollada* collada, bool force)
{
	for (auto it = Files.begin(); it != Files.end(); ++it)
		if (collada && it->second->getDataPtr() == collada)
			return unloadEntry(it, force);
	return 3;
}

// Removes the files that only the cache holds and returns their number; files in use stay loaded.
int CResFileManager::unloadAll()
{
	int count = 0;
	for (auto it = Files.begin(); it != Files.end();) {
		// Taken first because unloadEntry may erase the current element; in a map the other
		// iterators remain valid.
		auto next = std::next(it);
		if (unloadEntry(it, false) == 0)
			++count;
		it = next;
	}
	return count;
}

namespace
{

// The driver's texture for a file name: beside the scene file, then by the
// bare name, then from the source file's external buffer. Failed attempts are
// not logged.
video::ITexture* lookUpTexture(video::IVideoDriver* driver, const core::stringc& dir, const char* name,
                               io::IReadFile* source)
{
	if (!driver || !name)
		return nullptr;
	// Saved so that it can be put back at the end. There must be no return in between, or the log
	// would stay limited to errors.
	const ELOG_LEVEL level = os::Printer::getLogLevel();
	os::Printer::setLogLevel(ELL_ERROR);
	core::stringc full(dir);
	full += "/";
	full += name;
	video::ITexture* t = driver->getTexture(full);
	if (!t)
		t = driver->getTexture(name);
	if (!t && source) {
		long size = 0;
		void* buffer = source->getExternalBuffer(name, &size);
		if (buffer && size > 0 && size <= 0x7FFFFFFF) {
			io::IReadFile* memory = new (EMH_DEFAULT) io::CMemoryReadFile(buffer, size, full.c_str(), false);
			// The wrapper file carries the full path as its name and is dropped as soon as the
			// driver has read it.
			t = driver->getTexture(memory);
			memory->drop();
		}
	}
	os::Printer::setLogLevel(level);
	return t;
}

} // namespace

// Looks up the textures of all images anew and stores them by image index, which is how CImage and
// CMaterial ask for them. Can be run again on a file that already has textures.
void CResFileManager::updateExternalResources(CResFile* file, io::IReadFile* sourceFile)
{
	if (!file || !file->getDataPtr())
		return;
	const res::File& img = file->getImage();
	const SCollada* root = file->getDataPtr();
	video::IVideoDriver* driver = getVideoDriver();
	io::IFileSystem* fs = getFileSystem();
	const core::stringc dir = fs ? fs->getFileDir(core::stringc(file->getName())) : core::stringc(".");

	// Textures and driver of an earlier run are let go first, while file->Driver still names the
	// driver they came from.
	file->releaseTextures();
	if (driver) {
		// The file holds its own reference, which releaseTextures drops.
		driver->grab();
		file->Driver = driver;
	}
	const uint32_t images = root->Images.size();
	file->ImageTextures.assign(images, nullptr);
	file->FrameTextures.assign(images, std::vector<video::ITexture*>());
	// One reference per filled slot, matching the drop per slot in releaseTextures. A texture that
	// was not found leaves a null slot.
	auto keep = [](video::ITexture* t) {
		if (t)
			t->grab();
		return t;
	};
	for (uint32_t i = 0; i < images; ++i) {
		const SImage* im = root->Images.get(img, i);
		if (im->Kind == 0) {
			file->ImageTextures[i] = keep(lookUpTexture(driver, dir, im->FileName.c_str(img), sourceFile));
			continue;
		}
		const SImageIFL* list = img.at<SImageIFL>(im->Data);
		// Source 0 gives the number of frames and source 2 their names, 4 bytes each, so the name
		// of frame 3 lies 12 bytes into the data.
		const SSource* times = list->Frames.Sources.get(img, 0);
		const SSource* names = list->Frames.Sources.get(img, 2);
		std::vector<video::ITexture*>& frames = file->FrameTextures[i];
		// Frame 0 is held twice, here and as the image's current texture. With the driver's list
		// that makes 3, so on release the image slot sees 3 and only the frame slot sees 2 and
		// removes it.
		frames.assign(times->Count, nullptr);
		for (uint32_t f = 0; f < times->Count; ++f) {
			const res::String* name = img.at<res::String>(names->Data.Offset + 4 * f);
			frames[f] = keep(lookUpTexture(driver, dir, name->c_str(img), sourceFile));
		}
		// The list's current texture starts at its first frame.
		file->ImageTextures[i] = keep(frames.empty() ? nullptr : frames[0]);
	}
}

// Returns 0 on success and -1 if there is no root record or the version is refused. The first run
// checks the version and sets up the animations; later runs only refresh the textures.
int CResFileManager::postLoadProcess(CResFile* file, io::IReadFile* sourceFile)
{
	if (!file || !file->getDataPtr())
		return -1;
	if (file->Processed) {
		updateExternalResources(file, sourceFile);
		return 0;
	}
	const res::File& img = file->getImage();
	const SCollada* root = file->getDataPtr();

	const char* version = root->Version.c_str(img);
	// A missing version string counts as a mismatch. A mismatch is always logged, but stops the
	// load only when VersionCheckBehavior is 1.
	if (!version || std::strcmp(version, COLLADA_VERSION) != 0) {
		os::Printer::log("- Error - Collada binary version check failed -----", ELL_WARNING);
		os::Printer::log("- Expected versions : 0,0,0,324", ELL_WARNING);
		os::Printer::log(file->getName(), ELL_WARNING);
		os::Printer::log(version ? version : "", ELL_WARNING);
		const ELOG_LEVEL level = CColladaDatabase::VersionCheckBehavior == 1 ? ELL_ERROR : ELL_WARNING;
		os::Printer::log(CColladaDatabase::VersionCheckBehavior == 1 ? "- The file won't be loaded\t\t\t\t\t\t\t -"
		                                                             : "- The file will be loaded\t\t\t\t\t\t\t -",
		                 level);
		os::Printer::log("- see CColladaDatabase::setVersionCheckBehavior(...) -", level);
		os::Printer::log("------------------------------------------------------", level);
		if (CColladaDatabase::VersionCheckBehavior == 1)
			return -1;
	}

	// The checked view of each animation record, with its track kind; the
	// image's own kind slot stays untouched.
	const uint32_t animations = root->Animations.size();
	// Sized in one go and filled in the order of the root's list, so one index serves both.
	file->Animations.assign(animations, CAnimationRecord());
	for (uint32_t i = 0; i < animations; ++i)
		file->Animations[i].init(img, root->Animations.get(img, i));

	// Sampler, material, effect and morph indices stay indices: they were
	// range-checked when the file was accepted and are resolved on use.
	updateExternalResources(file, sourceFile);
	// Set last, so a file refused for its version is not taken as processed.
	file->Processed = true;
	return 0;
}

} // namespace collada
} // namespace engine
