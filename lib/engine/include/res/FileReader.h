#pragma once
// Source through which a resource image is read when it is not already in memory.

namespace engine
{
namespace res
{

class FileReader
{
public:
	virtual ~FileReader() {}

	// Bytes actually read.
	virtual int read(void* buffer, int size) = 0;
	virtual bool seek(long position, bool relative) = 0;
	// Total size of the source in bytes; negative when unknown.
	virtual long getSize() = 0;
};

} // namespace res
} // namespace engine
