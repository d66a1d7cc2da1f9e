/*
 * Feeds an XML reader from an IReadFile and holds a reference to it while alive; without a file,
 * reads give 0 bytes.
 */
#include "io/CEngineXMLFileReadCallBack.h"

#include <climits>

#include "io/IReadFile.h"

namespace engine
{
namespace io
{

CEngineXMLFileReadCallBack::CEngineXMLFileReadCallBack(IReadFile* file) : ReadFile(file)
{
	if (ReadFile)
		ReadFile->grab();
}

CEngineXMLFileReadCallBack::~CEngineXMLFileReadCallBack()
{
	if (ReadFile)
		ReadFile->drop();
}

int CEngineXMLFileReadCallBack::read(void* buffer, int count)
{
	if (!ReadFile || count <= 0)
		return 0;
	return ReadFile->read(buffer, static_cast<unsigned int>(count));
}

int CEngineXMLFileReadCallBack::getSize() const
{
	if (!ReadFile)
		return -1;
	const long size = ReadFile->getSize();
	// A long can be wider than int, so a size that does not fit becomes -1.
	if (size < 0 || size > INT_MAX)
		return -1;
	return static_cast<int>(size);
}

} // end namespace io
} // end namespace engine
