#include "io/CUnZipReader.h"

#include "io/CUnzipReadFile.h"

namespace engine
{
namespace io
{

CUnZipReader::CUnZipReader(IFileSystem* owner, const char* folder, bool foldCase, bool flattenPaths)
	: CZipReader(nullptr, foldCase, flattenPaths), Owner(owner), FolderPath(folder)
{
	const unsigned int n = FolderPath.size();
	if (n == 0 || (FolderPath[n - 1] != '/' && FolderPath[n - 1] != '\\'))
		FolderPath += "/";
}

IReadFile* CUnZipReader::openFile(const char* filename)
{
	if (!filename || !filename[0])
		return nullptr;
	core::stringc path(FolderPath);
	path += filename;
	CUnzipReadFile* file = new CUnzipReadFile(path.c_str(), filename);
	if (file && file->isOpen())
		return file;
	if (file)
		file->drop();
	return nullptr;
}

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
