#pragma once
// Material types: a material's type is the index of its renderer in the
// driver's registry. The 27 built-in types come first; the game and the Flash
// renderer register further renderers after them.

namespace engine
{
namespace video
{

enum E_MATERIAL_TYPE
{
	EMT_SOLID = 0,
	EMT_SOLID_2_LAYER,
	EMT_SOLID_2_LAYER_DECAL,
	EMT_LIGHTMAP,
	EMT_LIGHTMAP_ADD,
	EMT_LIGHTMAP_M2,
	EMT_LIGHTMAP_M4,
	EMT_LIGHTMAP_LIGHTING,
	EMT_LIGHTMAP_LIGHTING_M2,
	EMT_LIGHTMAP_LIGHTING_M4,
	EMT_DETAIL_MAP,
	EMT_SPHERE_MAP,
	EMT_REFLECTION_2_LAYER,
	EMT_TRANSPARENT_ADD_COLOR,
	EMT_TRANSPARENT_ALPHA_CHANNEL,
	EMT_TRANSPARENT_ALPHA_CHANNEL_REF,
	EMT_TRANSPARENT_VERTEX_ALPHA,
	EMT_TRANSPARENT_REFLECTION_2_LAYER,
	EMT_NORMAL_MAP_SOLID,
	EMT_NORMAL_MAP_TRANSPARENT_ADD_COLOR,
	EMT_NORMAL_MAP_TRANSPARENT_VERTEX_ALPHA,
	EMT_PARALLAX_MAP_SOLID,
	EMT_PARALLAX_MAP_TRANSPARENT_ADD_COLOR,
	EMT_PARALLAX_MAP_TRANSPARENT_VERTEX_ALPHA,
	EMT_ONETEXTURE_BLEND,
	EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA,
	EMT_2D_ALPHA,
	//! Number of built-in types.
	EMT_BUILT_IN_COUNT
};

//! Names of the built-in types in type order, closed by a null entry (the
//! list doubles as the literals of the "Type" enumeration attribute).
inline const char* const sBuiltInMaterialTypeNames[] = {"solid",
                                                        "solid_2layer",
                                                        "solid_2layer_decal",
                                                        "lightmap",
                                                        "lightmap_add",
                                                        "lightmap_m2",
                                                        "lightmap_m4",
                                                        "lightmap_light",
                                                        "lightmap_light_m2",
                                                        "lightmap_light_m4",
                                                        "detail_map",
                                                        "sphere_map",
                                                        "reflection_2layer",
                                                        "trans_add",
                                                        "trans_alphach",
                                                        "trans_alphach_ref",
                                                        "trans_vertex_alpha",
                                                        "trans_reflection_2layer",
                                                        "normalmap_solid",
                                                        "normalmap_trans_add",
                                                        "normalmap_trans_vertexalpha",
                                                        "parallaxmap_solid",
                                                        "parallaxmap_trans_add",
                                                        "parallaxmap_trans_vertexalpha",
                                                        "onetexture_blend",
                                                        "trans_texture_vertex_alpha",
                                                        "2d_alpha",
                                                        nullptr};

static_assert(sizeof(sBuiltInMaterialTypeNames) / sizeof(sBuiltInMaterialTypeNames[0]) == EMT_BUILT_IN_COUNT + 1,
              "one name per built-in material type");

} // namespace video
} // namespace engine
