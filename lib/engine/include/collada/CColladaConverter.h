#pragma once
// Exporter entry points that convert nothing: the conversions answer -1, and
// the batch exporter writes an options file naming one source.
namespace engine
{
namespace collada
{

class CColladaConverter
{
public:
	static int ConvertMAX2BDAE(const char* from, const char* to);
	static int ConvertDAE2BDAE(const char* from, const char* to);
	//! 0 when the options file was written (replacing it whole), -1 when not.
	static int WriteBatchExporter(const char* source, const char* optionsFileName);
};

} // namespace collada
} // namespace engine
