#ifndef ENGINE_IO_CENGINEXMLFILEREADCALLBACK_H_INCLUDED
#define ENGINE_IO_CENGINEXMLFILEREADCALLBACK_H_INCLUDED
// The XML reader's source over an engine read file; it holds a reference to
// the file for its own life.

#include "engineMemory.h"
#include "io/IFileReadCallBack.h"

namespace engine
{
namespace io
{

class IReadFile;

//! Feeds an XML reader from an engine read file, holding a reference to it.
class CEngineXMLFileReadCallBack : public IFileReadCallBack
{
public:
	ENGINE_ALLOCATION_OPERATORS

	explicit CEngineXMLFileReadCallBack(IReadFile* file);
	~CEngineXMLFileReadCallBack() override;

	int read(void* buffer, int count) override;
	//! The file's size; -1 for a size that does not fit an int.
	int getSize() const override;

private:
	IReadFile* ReadFile;
};

} // end namespace io
} // end namespace engine

#endif
