#pragma once
// The resource-image reader over an engine file: read, seek and size go to
// the file. Holds no reference; the file must outlive the reader.
#include "res/FileReader.h"

namespace engine
{
namespace io
{
class IReadFile;
} // namespace io

namespace collada
{

class CResFileReader : public res::FileReader
{
public:
	explicit CResFileReader(io::IReadFile* file) : File(file) {}
	int read(void* buffer, int size) override;
	bool seek(long position, bool relative) override;
	long getSize() override;

private:
	io::IReadFile* File;
};

} // namespace collada
} // namespace engine
