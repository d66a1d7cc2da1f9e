#pragma once
// Shader materials. This system has none: every driver refuses them with a
// log line (the null driver answers -1, the GL driver 0).
#include "video/EMaterialTypes.h"

namespace engine
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{

class IGPUProgrammingServices
{
public:
	virtual ~IGPUProgrammingServices() {}

	virtual int addHighLevelShaderMaterial(const char* vertexShaderProgram, const char* pixelShaderProgram,
	                                       E_MATERIAL_TYPE baseMaterial = EMT_SOLID, int userData = 0) = 0;
	//! The programs are read whole from the named files.
	virtual int addHighLevelShaderMaterialFromFiles(const char* vertexShaderProgramFileName,
	                                                const char* pixelShaderProgramFileName,
	                                                E_MATERIAL_TYPE baseMaterial = EMT_SOLID, int userData = 0) = 0;
	virtual int addHighLevelShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram,
	                                                io::IReadFile* pixelShaderProgram,
	                                                E_MATERIAL_TYPE baseMaterial = EMT_SOLID, int userData = 0) = 0;
	virtual int addShaderMaterial(const char* vertexShaderProgram, const char* pixelShaderProgram,
	                              E_MATERIAL_TYPE baseMaterial = EMT_SOLID, int userData = 0) = 0;
	virtual int addShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram, io::IReadFile* pixelShaderProgram,
	                                       E_MATERIAL_TYPE baseMaterial = EMT_SOLID, int userData = 0) = 0;
	virtual int addShaderMaterialFromFiles(const char* vertexShaderProgramFileName,
	                                       const char* pixelShaderProgramFileName,
	                                       E_MATERIAL_TYPE baseMaterial = EMT_SOLID, int userData = 0) = 0;
};

} // namespace video
} // namespace engine
