#pragma once
// Node type codes: four ASCII characters packed into 32 bits, the first
// character in the lowest byte, so the code's bytes in memory read as the
// characters in order. Node kinds of other layers (Collada, the game) add
// codes of their own the same way; any 32-bit value is a valid code.

namespace engine
{
namespace scene
{

//! The code of four characters, the first in the lowest byte.
constexpr unsigned makeSceneNodeType(char c0, char c1, char c2, char c3)
{
	return static_cast<unsigned>(static_cast<unsigned char>(c0)) |
	       (static_cast<unsigned>(static_cast<unsigned char>(c1)) << 8) |
	       (static_cast<unsigned>(static_cast<unsigned char>(c2)) << 16) |
	       (static_cast<unsigned>(static_cast<unsigned char>(c3)) << 24);
}

enum ESCENE_NODE_TYPE : unsigned
{
	ESNT_SCENE_MANAGER = makeSceneNodeType('s', 'm', 'g', 'r'),
	ESNT_CUBE = makeSceneNodeType('c', 'u', 'b', 'e'),
	ESNT_SPHERE = makeSceneNodeType('s', 'p', 'h', 'r'),
	ESNT_TEXT = makeSceneNodeType('t', 'e', 'x', 't'),
	ESNT_WATER_SURFACE = makeSceneNodeType('w', 'a', 't', 'r'),
	ESNT_TERRAIN = makeSceneNodeType('t', 'e', 'r', 'r'),
	//! The sky box and the sky dome.
	ESNT_SKY_BOX = makeSceneNodeType('s', 'k', 'y', '_'),
	ESNT_SHADOW_VOLUME = makeSceneNodeType('s', 'h', 'd', 'w'),
	ESNT_OCT_TREE = makeSceneNodeType('o', 'c', 't', 't'),
	ESNT_MESH = makeSceneNodeType('m', 'e', 's', 'h'),
	ESNT_LIGHT = makeSceneNodeType('l', 'g', 'h', 't'),
	ESNT_EMPTY = makeSceneNodeType('e', 'm', 't', 'y'),
	ESNT_DUMMY_TRANSFORMATION = makeSceneNodeType('d', 'm', 'm', 'y'),
	ESNT_CAMERA = makeSceneNodeType('c', 'a', 'm', '_'),
	ESNT_CAMERA_TARGET_TRACKER = makeSceneNodeType('c', 'a', 'm', 'T'),
	ESNT_BILLBOARD = makeSceneNodeType('b', 'i', 'l', 'l'),
	ESNT_ANIMATED_MESH = makeSceneNodeType('a', 'm', 's', 'h'),
	ESNT_PARTICLE_SYSTEM = makeSceneNodeType('p', 't', 'c', 'l'),
	ESNT_CAMERA_MAYA = makeSceneNodeType('c', 'a', 'm', 'M'),
	ESNT_CAMERA_FPS = makeSceneNodeType('c', 'a', 'm', 'F'),
	//! The base node, and the answer for a type name nobody knows.
	ESNT_UNKNOWN = makeSceneNodeType('u', 'n', 'k', 'n'),
	//! Matches every node in the type searches.
	ESNT_ANY = makeSceneNodeType('a', 'n', 'y', '_')
};

//! The first four characters packed the other way round, the first in the
//! highest byte, each taken as a signed 8-bit value. Not a node type code.
inline unsigned charsToUInt(const char* text)
{
	return (static_cast<unsigned>(static_cast<int>(static_cast<signed char>(text[0]))) << 24) |
	       (static_cast<unsigned>(static_cast<int>(static_cast<signed char>(text[1]))) << 16) |
	       (static_cast<unsigned>(static_cast<int>(static_cast<signed char>(text[2]))) << 8) |
	       static_cast<unsigned>(static_cast<int>(static_cast<signed char>(text[3])));
}

} // namespace scene
} // namespace engine
