#include "io/CWriteFile.h"

#include "io/CFileSystem.h"
#include "osp/Io.h"

namespace engine
{
namespace io
{

CWriteFile::CWriteFile(const char* name, bool append)
	: RequestName(name), Handle(nullptr), ByteSize(0)
{
	if (RequestName.size() == 0)
		return;
	Handle = CFileSystem::open(RequestName.c_str(), append ? "ab" : "wb");
	if (Handle)
	{
		Handle->Seek(Osp::Io::FILESEEKPOSITION_END, 0);
		ByteSize = Handle->Tell();
		Handle->Seek(Osp::Io::FILESEEKPOSITION_BEGIN, 0);
	}
}

CWriteFile::~CWriteFile()
{
	delete Handle;
}

int CWriteFile::write(const void* buffer, unsigned int count)
{
	// The platform answers a result code, 0 on success; callers get the
	// number of bytes written, so a failed write never looks like success.
	if (!Handle || static_cast<int>(count) < 0)
		return 0;
	return Handle->Write(buffer, static_cast<int>(count)) == E_SUCCESS ? static_cast<int>(count) : 0;
}

bool CWriteFile::seek(long position, bool relative)
{
	if (!Handle)
		return false;
	return Handle->Seek(relative ? Osp::Io::FILESEEKPOSITION_CURRENT : Osp::Io::FILESEEKPOSITION_BEGIN, position) == E_SUCCESS;
}

long CWriteFile::getPos() const
{
	return Handle ? static_cast<long>(Handle->Tell()) : 0;
}

const char* CWriteFile::getFileName() const
{
	return RequestName.c_str();
}

bool CWriteFile::isOpen() const
{
	return Handle != nullptr;
}

IWriteFile* createWriteFile(const char* name, bool append)
{
	CWriteFile* file = new CWriteFile(name, append);
	if (file && file->isOpen())
		return file;
	if (file)
		file->drop();
	return nullptr;
}

} // end namespace io
} // end namespace engine
