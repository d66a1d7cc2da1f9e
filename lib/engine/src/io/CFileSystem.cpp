/*
 * Opens files by asking the mounted archives first, zip, then pak, then folder, each kind in the
 * order added, before falling back to createReadFile. Disk names go through one routine that
 * prefixes the working directory where needed and folds out dot segments. Live file systems form a
 * linked list, and the static path code uses the working directory of the newest one. Archives
 * stay referenced until they are removed or the file system is destroyed.
 */
#include "io/CFileSystem.h"

#include <cstring>
#include <new>

#include "io/CAttributes.h"
#include "io/CLimitReadFile.h"
#include "io/CMemoryReadFile.h"
#include "io/CPakReader.h"
#include "io/CReadFile.h"
#include "io/CUnZipReader.h"
#include "io/CWriteFile.h"
#include "io/CZipReader.h"
#include "io/IXMLReader.h"
#include "osp/Io.h"
#include "os/Printer.h"

char* m_gAppPath = nullptr;

namespace engine
{
namespace io
{

namespace
{

const char DEFAULT_APP_PATH[] = "/Home/";

// A null or empty m_gAppPath falls back to the default folder.
const char* appPath() { return (m_gAppPath && m_gAppPath[0]) ? m_gAppPath : DEFAULT_APP_PATH; }

// Cuts src to fit and terminates it: 10 characters into a buffer of 8 keep the first 7. destSize
// must be at least 1, or the subtraction would wrap.
void copyBounded(char* dest, const char* src, size_t destSize)
{
	size_t n = std::strlen(src);
	if (n >= destSize)
		n = destSize - 1;
	std::memcpy(dest, src, n);
	dest[n] = 0;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

} // end anonymous namespace

// Rewrites path in place, reading at in and writing at out, and returns false when ".." would
// climb above the root. With "/Home/a/../b" the root is 6, "a/" moves out to 8, ".." sets it back
// to 6, and the result is "/Home/b".
bool CFileSystem::resolveDotSegments(char* path)
{
	// The root a path may not climb above: the home folder, "/", or the start
	// of a relative path.
	size_t root = 0;
	// The character after "/Home" must end the name or be a separator, so "/Homework" does not
	// count as the home folder and gets the root 1.
	if (std::strncmp(path, DEFAULT_APP_PATH, 5) == 0 && (path[5] == 0 || isSeparator(path[5])))
		root = path[5] ? 6 : 5;
	else if (isSeparator(path[0]))
		root = 1;

	// Holds the start of each kept segment. A segment followed by another takes at least two
	// characters with its separator, so half the path size is enough entries.
	size_t starts[DiskPathSize / 2 + 1];
	size_t depth = 0;
	size_t out = root;
	size_t in = root;
	while (path[in]) {
		size_t end = in;
		while (path[end] && !isSeparator(path[end]))
			++end;
		const size_t length = end - in;
		const char separator = path[end];
		if (length == 2 && path[in] == '.' && path[in + 1] == '.') {
			if (depth == 0)
				return false;
			// Going back to where the last kept segment began drops that segment and its separator
			// together.
			out = starts[--depth];
		} else if (length == 1 && path[in] == '.') {
			// "." names the folder it stands in: dropped with its separator.
		} else {
			// An empty segment, from a doubled separator, keeps its separator but adds no depth,
			// so ".." after "a//" still removes a.
			if (length > 0) {
				// More segments than any path open() forms: refused.
				if (depth == sizeof(starts) / sizeof(starts[0]))
					return false;
				starts[depth++] = out;
			}
			// The two ranges can overlap, which memcpy does not allow.
			std::memmove(path + out, path + in, length);
			out += length;
			if (separator)
				path[out++] = separator;
		}
		in = separator ? end + 1 : end;
	}
	path[out] = 0;
	return true;
}

namespace
{

// The larger index is the later separator, so mixed slashes work; the result is negative when the
// name has neither.
int lastSeparator(const core::stringc& name)
{
	const int slash = name.findLast('/');
	const int backslash = name.findLast('\\');
	return slash > backslash ? slash : backslash;
}

} // end anonymous namespace

// Head of the list of live file systems, linked through Older and Newer.
CFileSystem* CFileSystem::Newest = nullptr;

CFileSystem::CFileSystem() : Older(Newest)
{
	if (Older)
		Older->Newer = this;
	Newest = this;
}

// Unlinks this object wherever it stands in the list, so file systems may be destroyed in any
// order; if it was the newest, the next older one takes over.
CFileSystem::~CFileSystem()
{
	if (Older)
		Older->Newer = Newer;
	if (Newer)
		Newer->Older = Older;
	else
		Newest = Older;
	for (unsigned int i = 0; i < ZipArchives.size(); ++i)
		ZipArchives[i]->drop();
	for (unsigned int i = 0; i < PakArchives.size(); ++i)
		PakArchives[i]->drop();
	for (unsigned int i = 0; i < FolderArchives.size(); ++i)
		FolderArchives[i]->drop();
}

// Builds the path used on disk. On false, out may already hold a partly rewritten path and must
// not be used.
bool CFileSystem::makeDiskPath(const char* name, char* out, unsigned int outSize)
{
	if (!name || !out || outSize == 0)
		return false;
	const char* workingDirectory = Newest ? Newest->getWorkingDirectory() : appPath();

	// Just '/' counts here: "a/b.txt" is used as given, while "b.txt" gets the working directory
	// in front.
	const bool asGiven = std::strchr(name, '/') != nullptr;
	// The two parts are joined without adding a separator, so the working directory has to end in
	// one: "/Home/data" and "a.txt" would give "/Home/dataa.txt".
	const size_t prefix = asGiven ? 0 : std::strlen(workingDirectory);
	const size_t length = std::strlen(name);
	// Equality is refused too, because the terminator needs a byte: a buffer of 8 takes at most 7
	// characters.
	if (prefix + length >= outSize) {
		os::Printer::log("Path too long, not opened", name, ELL_WARNING);
		return false;
	}
	if (prefix)
		std::memcpy(out, workingDirectory, prefix);
	std::memcpy(out + prefix, name, length + 1);

	// Runs on the joined path, so ".." segments in the working directory are resolved as well.
	if (!resolveDotSegments(out)) {
		os::Printer::log("Path leaving its root folder refused", name, ELL_WARNING);
		return false;
	}
	return true;
}

// The caller owns the returned file and releases it with delete, as existFile does; null means
// that the path was refused or the file could not be opened.
Osp::Io::File* CFileSystem::open(const char* name, const char* mode)
{
	char path[DiskPathSize];
	if (!makeDiskPath(name, path, sizeof(path)))
		return nullptr;
	Osp::Io::File* file = new (std::nothrow) Osp::Io::File();
	if (!file)
		return nullptr;
	if (file->Construct(path, mode, false) != E_SUCCESS) {
		delete file;
		return nullptr;
	}
	return file;
}

// The first archive that can open the name wins, so an archived file hides one of the same name on
// disk. The caller drops the returned file.
IReadFile* CFileSystem::createAndOpenFile(const char* name)
{
	IReadFile* file = nullptr;
	for (unsigned int i = 0; i < ZipArchives.size(); ++i) {
		file = ZipArchives[i]->openFile(name);
		if (file)
			return file;
	}
	for (unsigned int i = 0; i < PakArchives.size(); ++i) {
		file = PakArchives[i]->openFile(name);
		if (file)
			return file;
	}
	for (unsigned int i = 0; i < FolderArchives.size(); ++i) {
		file = FolderArchives[i]->openFile(name);
		if (file)
			return file;
	}
	return createReadFile(name);
}

IReadFile* CFileSystem::createMemoryReadFile(void* memory, int size, const char* name, bool ownsData)
{
	return io::createMemoryReadFile(memory, size, name, ownsData);
}

IWriteFile* CFileSystem::createAndWriteFile(const char* name, bool append) { return createWriteFile(name, append); }

bool CFileSystem::addZipFileArchive(const char* name, bool foldCase, bool flattenPaths)
{
	// Goes through the normal lookup, so an archive may itself lie inside one mounted earlier.
	IReadFile* file = createAndOpenFile(name);
	if (!file)
		return false;
	CZipReader* reader = new CZipReader(file, foldCase, flattenPaths);
	// Ends this method's own reference; a reader that goes on using the file needs one of its own.
	file->drop();
	if (!reader)
		return false;
	ZipArchives.push_back(reader);
	return true;
}

bool CFileSystem::addFolderFileArchive(const char* name, bool foldCase, bool flattenPaths)
{
	CUnZipReader* reader = new CUnZipReader(this, name, foldCase, flattenPaths);
	if (!reader)
		return false;
	FolderArchives.push_back(reader);
	return true;
}

bool CFileSystem::addPakFileArchive(const char* name, bool foldCase, bool flattenPaths)
{
	IReadFile* file = createAndOpenFile(name);
	if (!file)
		return false;
	CPakReader* reader = new CPakReader(file, foldCase, flattenPaths);
	file->drop();
	if (!reader)
		return false;
	PakArchives.push_back(reader);
	return true;
}

// Removes one archive per call, matching the name exactly and searching zip, pak and folder
// archives in turn. Within a kind the search runs backwards, so of two mounts with the same name
// the later one goes first.
bool CFileSystem::removeFileArchive(const char* name)
{
	if (!name)
		return false;
	for (unsigned int i = ZipArchives.size(); i-- > 0;) {
		const char* archiveName = ZipArchives[i]->getArchiveName();
		if (archiveName && std::strcmp(archiveName, name) == 0) {
			ZipArchives[i]->drop();
			ZipArchives.erase(i);
			return true;
		}
	}
	for (unsigned int i = PakArchives.size(); i-- > 0;) {
		const char* archiveName = PakArchives[i]->getArchiveName();
		if (archiveName && std::strcmp(archiveName, name) == 0) {
			PakArchives[i]->drop();
			PakArchives.erase(i);
			return true;
		}
	}
	for (unsigned int i = FolderArchives.size(); i-- > 0;) {
		if (std::strcmp(FolderArchives[i]->getFolderPath(), name) == 0) {
			FolderArchives[i]->drop();
			FolderArchives.erase(i);
			return true;
		}
	}
	return false;
}

const char* CFileSystem::getWorkingDirectory()
{
	// Filled at the first request rather than in the constructor, so an m_gAppPath set in between
	// is still picked up.
	if (WorkingDirectory[0] == 0)
		copyBounded(WorkingDirectory, appPath(), sizeof(WorkingDirectory));
	return WorkingDirectory;
}

bool CFileSystem::changeWorkingDirectoryTo(const char* directory)
{
	if (directory)
		copyBounded(WorkingDirectory, directory, sizeof(WorkingDirectory));
	return false;
}

// Names containing '/' come back unchanged; others are placed under the application path, whatever
// the working directory is.
core::stringc CFileSystem::getAbsolutePath(const core::stringc& name) const
{
	if (name.findLast('/') >= 0)
		return name;
	core::stringc path(appPath());
	path += name;
	return path;
}

// "a/b.txt" gives "a", and a name without a separator gives ".".
core::stringc CFileSystem::getFileDir(const core::stringc& name) const
{
	const int p = lastSeparator(name);
	if (p >= 0 && static_cast<unsigned int>(p) + 1 < name.size())
		return name.subString(0, p);
	return core::stringc(".");
}

core::stringc CFileSystem::getFileBasename(const core::stringc& name, bool withExtension) const
{
	const int p = lastSeparator(name);
	core::stringc base =
	    p >= 0 ? name.subString(static_cast<unsigned int>(p) + 1, static_cast<int>(name.size())) : name;
	if (!withExtension) {
		// Searching after the folder part is gone keeps dots in folder names out of it. Just the
		// last extension is cut: "x.tar.gz" gives "x.tar".
		const int dot = base.findLast('.');
		if (dot >= 0)
			base = base.subString(0, dot);
	}
	return base;
}

bool CFileSystem::existFile(const char* name) const
{
	for (unsigned int i = 0; i < ZipArchives.size(); ++i)
		if (ZipArchives[i]->findFile(name) != -1)
			return true;
	for (unsigned int i = 0; i < PakArchives.size(); ++i)
		if (PakArchives[i]->findFile(name) != -1)
			return true;
	for (unsigned int i = 0; i < FolderArchives.size(); ++i)
		if (FolderArchives[i]->findFile(name) != -1)
			return true;

	// Existence on disk is tested by opening the file for reading and discarding it at once.
	Osp::Io::File* file = open(name, "rb");
	if (!file)
		return false;
	delete file;
	return true;
}

bool CFileSystem::existFile(const core::stringc& name) const { return existFile(name.c_str()); }

IEngineXMLReader<char16_t, IReferenceCounted>* CFileSystem::createXMLReader(const char* name)
{
	IReadFile* file = createAndOpenFile(name);
	if (!file)
		return nullptr;
	IXMLReader* reader = createXMLReader(file);
	// Ends the reference taken by the lookup above, whether or not a reader was made.
	file->drop();
	return reader;
}

IEngineXMLReader<char16_t, IReferenceCounted>* CFileSystem::createXMLReader(IReadFile* file)
{
	if (!file)
		return nullptr;
	return createIXMLReader(file);
}

IEngineXMLReader<char, IReferenceCounted>* CFileSystem::createXMLReaderUTF8(const char* name)
{
	IReadFile* file = createAndOpenFile(name);
	if (!file)
		return nullptr;
	IXMLReaderUTF8* reader = createXMLReaderUTF8(file);
	file->drop();
	return reader;
}

IEngineXMLReader<char, IReferenceCounted>* CFileSystem::createXMLReaderUTF8(IReadFile* file)
{
	if (!file)
		return nullptr;
	return createIXMLReaderUTF8(file);
}

IAttributes* CFileSystem::createEmptyAttributes(video::IVideoDriver* driver) { return new CAttributes(driver); }

} // end namespace io
} // end namespace engine
