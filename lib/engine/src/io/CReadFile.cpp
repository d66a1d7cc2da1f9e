#include "io/CReadFile.h"

#include "io/CFileSystem.h"
#include "osp/Io.h"

namespace engine
{
namespace io
{

CReadFile::CReadFile(const char* name)
	: Handle(nullptr), ByteSize(0), RequestName(name)
{
	if (RequestName.size() == 0)
		return;
	Handle = CFileSystem::open(RequestName.c_str(), "rb");
	if (Handle)
	{
		Handle->Seek(Osp::Io::FILESEEKPOSITION_END, 0);
		ByteSize = Handle->Tell();
		Handle->Seek(Osp::Io::FILESEEKPOSITION_BEGIN, 0);
	}
}

CReadFile::~CReadFile()
{
	delete Handle;
}

int CReadFile::read(void* buffer, unsigned int count)
{
	if (!Handle)
		return 0;
	const int n = Handle->Read(buffer, static_cast<int>(count));
	return n > 0 ? n : 0;
}

bool CReadFile::seek(long position, bool relative)
{
	if (!Handle)
		return false;
	return Handle->Seek(relative ? Osp::Io::FILESEEKPOSITION_CURRENT : Osp::Io::FILESEEKPOSITION_BEGIN, position) == E_SUCCESS;
}

long CReadFile::getSize() const
{
	return ByteSize;
}

long CReadFile::getPos() const
{
	return Handle ? static_cast<long>(Handle->Tell()) : 0;
}

const char* CReadFile::getFileName() const
{
	return RequestName.c_str();
}

bool CReadFile::isOpen() const
{
	return Handle != nullptr;
}

IReadFile* createReadFile(const char* name)
{
	CReadFile* file = new CReadFile(name);
	if (file && file->isOpen())
		return file;
	if (file)
		file->drop();
	return nullptr;
}

} // end namespace io
} // end namespace engine
