#pragma once
// The record tree of a compiled Collada scene file (".bdae"): a relocatable
// resource image (res/File.h) whose root record is an SCollada.
//
// Every struct here is the exact little-endian layout of a record inside the
// image; offsets are checked by the static_asserts at the end. Links are
// 32-bit offsets from the image start (res::Ptr, res::String, res::vector)
// and are resolved against the image's res::File, never followed as native
// pointers. Fields the format calls "index" stay element numbers in the image:
// the loader checks each one once (checkCollada.h) and code resolves them
// through the typed helpers below. Nothing made at run time (textures, track
// kinds) is stored in the image; the resource file keeps those in side
// tables keyed by record index (CResFile.h). The animation records are in
// SAnimation.h.
//
// These are read-only views: code must not write into a loaded image.
#include <cstddef>
#include <cstdint>

#include "collada/SAnimation.h"
#include "res/File.h"
#include "res/Ptr.h"
#include "res/String.h"
#include "res/vector.h"

namespace engine
{
namespace collada
{

//! The one current format version.
constexpr const char* COLLADA_VERSION = "0,0,0,324";

//! Instance entry types (SInstance::Type).
enum E_INSTANCE_TYPE
{
	EIT_CAMERA = 1,
	EIT_CONTROLLER = 2,
	EIT_GEOMETRY = 3,
	EIT_LIGHT = 4,
	EIT_VISUAL_SCENE = 6,
	EIT_EMITTER = 9,
	EIT_FORCE = 10,
	EIT_MODULAR_SKIN = 11
};

//! Component kinds of vertex sources: the GL data type minus 0x1400.
enum E_SOURCE_KIND
{
	ESK_BYTE = 0,
	ESK_UNSIGNED_BYTE = 1,
	ESK_SHORT = 2,
	ESK_FLOAT = 6
};

// --- objects ------------------------------------------------------------------

struct SCamera
{
	res::String Id;
	uint32_t Projection; //!< 0 perspective, else orthographic
	float Fov;           //!< horizontal degrees (perspective) or magnification
	float Aspect;
	uint32_t Unused[3];
};

//! Attenuation (constant, linear, quadratic), then for spots falloff angle and exponent.
struct SLightParameters
{
	float Constant;
	float Linear;
	float Quadratic;
	float FalloffAngle;
	float FalloffExponent;
};

struct SLight
{
	res::String Id;
	uint32_t Unused;
	uint32_t Kind; //!< 0 ambient, 1 point, 2 spot, 3 directional
	uint8_t Color[4];
	float Intensity;
	res::Ptr<SLightParameters> Parameters; //!< spots need all five floats, others three
};

struct SImageIFL
{
	uint32_t Unused;
	SAnimation Frames; //!< sources: 0 frame times, 1 texture slots, 2 file names
};

struct SImage
{
	res::String Id;
	uint32_t Unused;
	res::String FileName;
	uint32_t Kind; //!< 0 one image file, else an image file list
	uint32_t Data; //!< kind 0: not read (the texture is in a side table); else link to SImageIFL
};

//! A texture entry of an effect channel.
struct STextureEntry
{
	uint32_t Sampler; //!< index into the effect's sampler table
	uint32_t Unused;
	float Offset[2];
	float Rotation;
	float Repeat[2];
};

//! An effect channel: a colour (4 bytes) or a texture (vector of STextureEntry).
struct SColorOrTexture
{
	uint8_t Kind; //!< 0 colour, 1 texture
	uint8_t Pad[3];
	uint32_t Data;

	bool isTexture() const { return Kind == 1; }
	//! The colour bytes (red, green, blue, alpha) of a colour channel, or null.
	const uint8_t* color(const res::File& f) const { return Kind == 0 && Data ? f.at<uint8_t>(Data) : nullptr; }
	//! The texture entries of a texture channel, or null.
	const res::vector<STextureEntry>* textures(const res::File& f) const
	{
		return Kind == 1 && Data ? f.at<res::vector<STextureEntry>>(Data) : nullptr;
	}
};

struct SEffect
{
	res::String Id;
	uint32_t Unused0;
	SColorOrTexture Ambient;
	SColorOrTexture Diffuse;
	SColorOrTexture Specular;
	SColorOrTexture Emission;
	float Shininess;
	SColorOrTexture Reflective;
	uint32_t Unused1;
	SColorOrTexture Transparent;
	float Transparency; //!< 1 opaque
	uint32_t Unused2;
	uint32_t DoubleSided;
	res::vector<uint32_t> Samplers;  //!< indices into ImageRefs
	res::vector<uint32_t> ImageRefs; //!< image indices
};

struct SMaterial
{
	res::String Id;
	uint32_t Unused0[5];
	uint32_t Effect; //!< effect index
	uint32_t Additive;
	uint8_t Color[4];
	int32_t Image1; //!< image index or -1
	int32_t Image2; //!< image index or -1
	float BlendFactor;
	uint32_t TransparencyMode;
	uint32_t Unused1;
	uint32_t BackFace;
	uint32_t FrontFace;
};

// --- geometry -------------------------------------------------------------------

//! A source of a non-interleaved mesh: ValueCount scalar values of Kind.
struct SSourceEntry
{
	uint32_t Kind;
	uint32_t ValueCount;
	uint32_t Data;
};

//! Scale and offset of a 16-bit (or byte) stream: value = offset + stored x scale.
struct SDequantization
{
	float Scale[3];
	float Offset[3];
};

//! The source block of an interleaved mesh.
struct SInterleavedSources
{
	uint32_t Stride;
	uint32_t SourceCount; //!< not read by the engine; the writer puts the count here
	uint32_t Offsets;     //!< link to one byte offset per source
	uint32_t Unused0;
	uint32_t Kinds; //!< link to one component kind byte per source
	uint32_t Unused1;
	uint32_t Dequantization; //!< link to one SDequantization link (or 0) per source
	uint32_t Vertices;       //!< link to the vertex data
};

struct SMeshBuffer
{
	uint8_t Primitive; //!< 0 triangles, 1 strip, 2 lines, 3 line strip, 4 line loop
	uint8_t Unused0[11];
	int8_t PositionSource;
	int8_t NormalSource;
	uint8_t Unused1[2];
	int8_t TexCoord0Source;
	uint8_t Unused2[2];
	int8_t TexCoord1Source;
	uint8_t Unused3[2];
	int8_t ColorSource;
	uint8_t Unused4;
	res::vector<uint16_t> Indices;
	uint16_t LowestIndex;
	uint16_t HighestIndex;
	float Box[6];
};

struct SMesh
{
	uint32_t Interleaved;
	uint32_t VertexCount; //!< interleaved meshes
	uint32_t Sources;     //!< link: SSourceEntry array, or SInterleavedSources
	res::vector<res::Ptr<SMeshBuffer>> Buffers;
	float Box[6];
};

struct SGeometry
{
	res::String Id;
	uint32_t Unused;
	uint32_t NotBuilt;
	res::Ptr<SMesh> Mesh;
};

//! The part of a morph controller's data the loader checks.
struct SMorphData
{
	res::String Base; //!< "#id" of the base geometry or controller
	uint32_t Method;  //!< 0 normalised (base weight 1 - sum of targets), else relative
	uint32_t Unused[2];
	uint32_t TargetCount;
	uint32_t Targets; //!< link to TargetCount geometry indices
	uint32_t Unused1;
	uint32_t Weights; //!< link to TargetCount floats
};

//! The data of a skin controller (type 0). Joint and weight indices of the
//! influences are checked when a mesh is made from it (checkSkin), not at load.
struct SSkinData
{
	res::String Source; //!< "#id" of the skinned geometry or controller
	float BindShape[16];
	uint32_t JointCount;
	res::vector<res::String> Joints; //!< scope ids
	res::vector<float> InverseBinds; //!< 16 floats per joint
	res::vector<float> Weights;
	res::vector<uint8_t> InfluenceCounts; //!< one per source vertex
	uint32_t Influences;                  //!< link: {joint, weight} 16-bit pairs, vertex by vertex
	uint32_t HasJointBoxes;
	uint32_t JointBoxes; //!< link: six floats per joint, in the joint's space
};

struct SController
{
	uint32_t Type; //!< 0 skin, 1 morph
	res::String Id;
	uint32_t Data;
};

struct SEmitter
{
	res::String Id;
	uint32_t Unused[35];
};

struct SForce
{
	res::String Id;
	uint32_t Unused0;
	uint32_t Kind; //!< 0 gravity, 1 wind, 2 deflector
	uint32_t Unused1;
};

// --- scenes --------------------------------------------------------------------

struct SInstance
{
	uint8_t Type;
	uint8_t Pad[3];
	uint32_t Record; //!< link to the instance record of that type
};

//! Camera, light, force and visual-scene instances: a url "#id".
struct SInstanceUrl
{
	uint32_t Unused;
	res::String Url;
};

struct SMaterialBinding
{
	res::String File; //!< another scene file, or 0
	res::String Url;
	uint32_t Index; //!< material index in this file
	uint32_t Unused[2];
};

struct SInstanceGeometry
{
	res::String File; //!< another scene file, or 0
	res::String Url;
	uint32_t Unused;
	res::vector<SMaterialBinding> Bindings;
	int32_t RenderingLayer;
};

struct SInstanceController
{
	uint32_t Unused0;
	res::String Url;
	uint32_t Unused1;
	res::vector<SMaterialBinding> Bindings;
	int32_t RenderingLayer;
};

struct SInstanceEmitter
{
	uint32_t Unused0;
	res::String Url;
	uint32_t Unused1;
	res::vector<SMaterialBinding> Bindings;
	int32_t RenderingLayer;
	res::vector<res::String> Names;
};

//! A module of a modular skin; its name is its controller instance's url.
struct SModularModule
{
	uint32_t Unused;
	uint32_t Instance; //!< link to an SInstanceController
};

//! One category of a modular skin: its alternative modules.
struct SModularCategory
{
	res::String Name;
	res::String DefaultModule; //!< the url of the module chosen at construction
	res::vector<SModularModule> Modules;
};

struct SInstanceModularSkin
{
	res::vector<SModularCategory> Categories;
	uint32_t ExtraSlots; //!< module slots past the categories
	uint32_t Unused[2];
	int32_t RenderingLayer;
};

struct SBillboard
{
	uint32_t Mode;   //!< 2 turns about the up axis only
	uint32_t Target; //!< 2 faces the camera's viewing plane
	float Facing[3];
	float Up[3];
};

struct SNode
{
	res::String Id;
	res::String Name;
	res::String ScopeId;
	float Position[3];
	float Rotation[4]; //!< quaternion X, Y, Z, W
	float Scale[3];
	uint32_t Visibility;
	res::vector<SNode> Children;
	res::vector<SInstance> Instances;
	res::String UserProperty;
	res::Ptr<SBillboard> Billboard; //!< non-null: the node is a billboard
};

struct SVisualScene
{
	res::String Id;
	res::String Name;
	res::vector<SNode> Nodes;
};

struct SCollada
{
	res::String Version;
	uint8_t UpAxis; //!< 0 X, 1 Y, 2 Z up
	uint8_t Pad[3];
	uint32_t Processed;
	uint32_t Sampled;
	res::vector<SAnimation> Animations;
	res::Ptr<SAnimationEvents> Events; //!< or null
	res::vector<SAnimationClip> AnimationClips;
	res::vector<SCamera> Cameras;
	res::vector<SLight> Lights;
	res::vector<SImage> Images;
	res::vector<SEffect> Effects;
	res::vector<SMaterial> Materials;
	res::vector<SGeometry> Geometries;
	res::vector<SController> Controllers;
	res::vector<SEmitter> Emitters;
	res::vector<SForce> Forces;
	res::vector<SVisualScene> VisualScenes;
	res::vector<SInstance> Scene;
};

//! The id a url names: the text after its leading '#', or null when the url
//! is missing or does not start with '#'.
inline const char* urlId(const res::File& f, const res::String& url)
{
	const char* s = url.c_str(f);
	return s && s[0] == '#' ? s + 1 : nullptr;
}

//! Size in bytes of one value of a source kind (0 for kinds a mesh cannot use).
inline unsigned sourceKindSize(uint32_t kind)
{
	switch (kind) {
	case ESK_BYTE:
	case ESK_UNSIGNED_BYTE: return 1;
	case ESK_SHORT: return 2;
	case ESK_FLOAT: return 4;
	default: return 0;
	}
}

static_assert(sizeof(SCamera) == 28 && sizeof(SLight) == 24 && sizeof(SImage) == 20, "object layout");
static_assert(sizeof(STextureEntry) == 28 && sizeof(SEffect) == 92 && sizeof(SMaterial) == 64, "material layout");
static_assert(offsetof(SEffect, Transparent) == 0x38 && offsetof(SEffect, DoubleSided) == 0x48 &&
                  offsetof(SEffect, ImageRefs) == 0x54,
              "effect layout");
static_assert(offsetof(SMaterial, Effect) == 0x18 && offsetof(SMaterial, Image1) == 0x24 &&
                  offsetof(SMaterial, FrontFace) == 0x3c,
              "material layout");
static_assert(sizeof(SGeometry) == 16 && sizeof(SController) == 12 && sizeof(SEmitter) == 144 && sizeof(SForce) == 16,
              "library layout");
static_assert(offsetof(SMesh, Buffers) == 0x0c && offsetof(SMesh, Box) == 0x14, "mesh layout");
static_assert(offsetof(SMeshBuffer, PositionSource) == 0x0c && offsetof(SMeshBuffer, TexCoord0Source) == 0x10 &&
                  offsetof(SMeshBuffer, TexCoord1Source) == 0x13 && offsetof(SMeshBuffer, ColorSource) == 0x16 &&
                  offsetof(SMeshBuffer, Indices) == 0x18 && offsetof(SMeshBuffer, LowestIndex) == 0x20 &&
                  offsetof(SMeshBuffer, Box) == 0x24,
              "mesh buffer layout");
static_assert(offsetof(SSkinData, JointCount) == 0x44 && offsetof(SSkinData, Joints) == 0x48 &&
                  offsetof(SSkinData, InverseBinds) == 0x50 && offsetof(SSkinData, Weights) == 0x58 &&
                  offsetof(SSkinData, InfluenceCounts) == 0x60 && offsetof(SSkinData, Influences) == 0x68 &&
                  offsetof(SSkinData, JointBoxes) == 0x70 && sizeof(SSkinData) == 0x74,
              "skin layout");
static_assert(sizeof(SInterleavedSources) == 32 && offsetof(SMorphData, Targets) == 0x14 &&
                  offsetof(SMorphData, Weights) == 0x1c,
              "source layout");
static_assert(sizeof(SNode) == 80 && offsetof(SNode, Children) == 0x38 && offsetof(SNode, UserProperty) == 0x48,
              "node layout");
static_assert(sizeof(SModularCategory) == 16 && sizeof(SModularModule) == 8 && sizeof(SInstanceModularSkin) == 24 &&
                  offsetof(SInstanceModularSkin, RenderingLayer) == 0x14,
              "modular skin layout");
static_assert(sizeof(SVisualScene) == 16 && sizeof(SInstance) == 8 && sizeof(SMaterialBinding) == 20, "scene layout");
static_assert(offsetof(SInstanceGeometry, Bindings) == 0x0c && offsetof(SInstanceGeometry, RenderingLayer) == 0x14 &&
                  offsetof(SInstanceEmitter, Names) == 0x18,
              "instance layout");
static_assert(offsetof(SCollada, Animations) == 0x10 && offsetof(SCollada, Events) == 0x18 &&
                  offsetof(SCollada, Cameras) == 0x24 && offsetof(SCollada, VisualScenes) == 0x6c &&
                  sizeof(SCollada) == 0x7c,
              "root layout");

} // namespace collada
} // namespace engine
