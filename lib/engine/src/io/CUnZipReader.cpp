/*
 * Serves files from a disk folder through the archive reader interface, so the base class gets a
 * null archive. openFile joins folder and name, checks the resolved path and opens the file;
 * findFile relies on it.
 */
#include "io/CUnZipReader.h"

#include "io/CFileSystem.h"
#include "io/CUnzipReadFile.h"
#include "os/Printer.h"

#include <cstring>

namespace engine
{
namespace io
{

CUnZipReader::CUnZipReader(IFileSystem* owner, const char* folder, bool foldCase, bool flattenPaths)
    : CZipReader(nullptr, foldCase, flattenPaths), Owner(owner), FolderPath(folder)
{
	const unsigned int n = FolderPath.size();
	// The closing slash lets openFile append a name directly; an empty folder becomes "/".
	if (n == 0 || (FolderPath[n - 1] != '/' && FolderPath[n - 1] != '\\'))
		FolderPath += "/";
}

IReadFile* CUnZipReader::openFile(const char* filename)
{
	if (!filename || !filename[0])
		return nullptr;
	core::stringc path(FolderPath);
	path += filename;
	// The name must stay inside the folder once its ".." segments are resolved.
	char folder[CFileSystem::DiskPathSize];
	char resolved[CFileSystem::DiskPathSize];
	if (!CFileSystem::makeDiskPath(FolderPath.c_str(), folder, sizeof(folder)) ||
	    !CFileSystem::makeDiskPath(path.c_str(), resolved, sizeof(resolved)) ||
	    std::strncmp(resolved, folder, std::strlen(folder)) != 0)
	{
		os::Printer::log("Name leaving its folder refused", filename, ELL_WARNING);
		return nullptr;
	}
	CUnzipReadFile* file = new CUnzipReadFile(path.c_str(), filename);
	if (file && file->isOpen())
		return file;
	// A file object that could not open its path is released here, and the caller gets null.
	if (file)
		file->drop();
	return nullptr;
}

// Tests by opening and dropping the file, so the result only means found (1) or not found (-1) and
// is no index.
int CUnZipReader::findFile(const char* filename)
{
	IReadFile* file = openFile(filename);
	if (!file)
		return -1;
	file->drop();
	return 1;
}

} // end namespace io
} // end namespace engine
