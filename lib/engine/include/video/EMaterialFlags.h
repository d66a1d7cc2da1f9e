#pragma once
// The bits of a material's flag word, its depth compare functions and the
// groups of its changed mask.

namespace engine
{
namespace video
{

//! Each flag is one bit of SMaterial::FlagWord.
enum E_MATERIAL_FLAG
{
	EMF_GOURAUD_SHADING = 1,
	EMF_LIGHTING = 2,
	//! Derived: the diffuse colour may travel as vertex colour. Setting it
	//! through setFlag forces it on instead (see SMaterial).
	EMF_DIFFUSE_BATCHABLE = 4,
	EMF_NORMALIZE_NORMALS = 8,
	EMF_FOG_ENABLE = 16,
	EMF_WIREFRAME = 32,
	EMF_POINTCLOUD = 64,
	EMF_ZBUFFER = 128,
	EMF_ZWRITE_ENABLE = 256,
	EMF_BACK_FACE_CULLING = 512,
	EMF_FRONT_FACE_CULLING = 1024,
	EMF_2D_USE_VERTEX_ALPHA = 2048,
	EMF_2D_USE_TEXTURE_ALPHA = 4096
};

//! Depth compare functions, in GL order (GL constant = 0x200 + value).
enum E_COMPARE_FUNC
{
	ECFN_NEVER = 0,
	ECFN_LESS,
	ECFN_EQUAL,
	ECFN_LESSEQUAL,
	ECFN_GREATER,
	ECFN_NOTEQUAL,
	ECFN_GREATEREQUAL,
	ECFN_ALWAYS
};

//! Groups of SMaterial::ChangedMask. Only the first three are read (by the
//! hash update); users that write fields directly set the matching bit.
enum E_MATERIAL_CHANGE
{
	EMC_TYPE_OR_FLAGS = 1,
	EMC_TEXTURES = 2,
	EMC_PARAMETERS = 4,
	EMC_DIFFUSE = 8,
	//! Shifted left by the layer index.
	EMC_TEXTURE_MATRIX_0 = 16
};

//! Texture layers of a material.
const unsigned MATERIAL_MAX_TEXTURES = 4;

} // namespace video
} // namespace engine
