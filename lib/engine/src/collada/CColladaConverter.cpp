/*
 * Writes a text options file for a batch export, made of fixed default options and one source
 * entry.
 */
#include "collada/CColladaConverter.h"

#include <string>

#include "io/IWriteFile.h"

namespace engine
{
namespace collada
{

int CColladaConverter::ConvertMAX2BDAE(const char*, const char*) { return -1; }

int CColladaConverter::ConvertDAE2BDAE(const char*, const char*) { return -1; }

int CColladaConverter::WriteBatchExporter(const char* source, const char* optionsFileName)
{
	if (!optionsFileName)
		return -1;
	// The pieces between the two headings join into one line, so each but the last ends in a comma
	// and has no newline.
	std::string text = "[DEFAULT_OPTIONS] \n"
	                   "bakeMatrices=1,decomposeMatrices=1,relativePaths=0,removePaths=1,replacePaths=0,"
	                   "replacementPath=,normals=1,triangulate=1,xrefs=0,tangents=0,deindexVertexData=1,"
	                   "animations=1,sampleAnim=1,createClip=0,removeZeroWeights=1,removeDuplicateWeights=1,"
	                   "exportUpAxis=1,librariesToStrip=0x0,warnOnNegativeScale=0 \n"
	                   "[FILES] \n";
	text += "src=";
	text += source ? source : "";
	text += "\n\n";
	// The text is complete before the file is touched; 0 means it was written.
	return io::replaceFile(optionsFileName, text.data(), unsigned(text.size())) ? 0 : -1;
}

} // namespace collada
} // namespace engine
