#pragma once
// How a piece of geometry is drawn: material type, four texture layers, a word
// of flags, a depth function, lighting colours and a few numbers. A material is
// also the sort key of the render lists and the test of whether a draw can join
// the current batch, so it keeps a 32-bit hash word that setters bring up to
// date lazily through a mask of changed field groups.
//
// Ownership: a material holds one reference on each layer texture and owns its
// layers' texture matrices; copies take their own.
//
// A new material has every group marked changed, so its first hash update
// computes the whole word: two materials with equal fields always have equal
// hash words, whatever setters they went through.
//
// Determinism: the hash and the order know a texture by its name only, never
// by its address or by when it was made (either made a scene's order depend on
// what the run had made before it). Code that writes fields directly (the
// colours, the type, the layers) sets the matching ChangedMask bit itself and
// calls checkIfDiffuseIsBatchable after changing the ambient or diffuse colour.
#include "core/engineMath.h"
#include "video/EMaterialFlags.h"
#include "video/EMaterialTypes.h"
#include "video/SColor.h"
#include "video/SMaterialLayer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine
{
namespace video
{

class SMaterial
{
public:
	SMaterial()
	    : HashWord(1),
	      MaterialType(EMT_SOLID),
	      FlagWord(0x387),
	      DepthWord(ECFN_LESSEQUAL),
	      AmbientColor(255, 255, 255, 255),
	      EmissiveColor(0, 0, 0, 0),
	      SpecularColor(255, 255, 255, 255),
	      Shininess(0.0f),
	      Thickness(1.0f),
	      TypeParams{0.0f, 0.0f, 0.0f, 0.0f},
	      DiffuseColor(255, 255, 255, 255),
	      ChangedMask(0xFF)
	{
	}

	//! Copies every field as it stands, HashWord and ChangedMask included.
	SMaterial(const SMaterial& other) = default;
	SMaterial& operator=(const SMaterial& other) = default;

	void setMaterialType(unsigned type)
	{
		if (MaterialType == type)
			return;
		MaterialType = type;
		ChangedMask |= EMC_TYPE_OR_FLAGS;
	}

	//! Layers 4 and above are ignored.
	void setTexture(unsigned layer, ITexture* texture)
	{
		if (layer >= MATERIAL_MAX_TEXTURES || Layers[layer].Texture == texture)
			return;
		ChangedMask |= EMC_TEXTURES;
		Layers[layer].setTexture(texture);
	}

	ITexture* getTexture(unsigned layer) const
	{
		return layer < MATERIAL_MAX_TEXTURES ? Layers[layer].Texture : nullptr;
	}

	void setTextureMatrix(unsigned layer, const core::CMatrix4<float>& m)
	{
		if (layer >= MATERIAL_MAX_TEXTURES)
			return;
		ChangedMask |= EMC_TEXTURE_MATRIX_0 << layer;
		Layers[layer].setTextureMatrix(m);
	}

	//! The layer's matrix; the identity for a layer without one or beyond 3.
	const core::CMatrix4<float>& getTextureMatrix(unsigned layer) const
	{
		return layer < MATERIAL_MAX_TEXTURES ? Layers[layer].getTextureMatrix() : core::IdentityMatrix;
	}

	//! Flag 4 sets or clears HashWord bit 0, which forces the derived
	//! batchable bit on; every other flag is one bit of FlagWord.
	void setFlag(E_MATERIAL_FLAG flag, bool on)
	{
		if (flag == EMF_DIFFUSE_BATCHABLE) {
			HashWord = on ? (HashWord | 1u) : (HashWord & ~1u);
			checkIfDiffuseIsBatchable();
			return;
		}
		const uint32_t word = on ? (FlagWord | flag) : (FlagWord & ~static_cast<uint32_t>(flag));
		if (word == FlagWord)
			return;
		ChangedMask |= (flag & 0x1Fu) ? EMC_TYPE_OR_FLAGS : EMC_PARAMETERS;
		FlagWord = word;
		if (flag == EMF_LIGHTING)
			checkIfDiffuseIsBatchable();
	}

	//! For flag 4 the derived bit.
	bool getFlag(E_MATERIAL_FLAG flag) const { return (FlagWord & flag) != 0; }

	void setZBufferFunc(unsigned func)
	{
		const uint32_t word = (DepthWord & ~7u) | (func & 7u);
		if (word == DepthWord)
			return;
		DepthWord = word;
		ChangedMask |= EMC_PARAMETERS;
	}
	unsigned getZBufferFunc() const { return DepthWord & 7u; }

	void setShininess(float value) { setParameter(Shininess, value); }
	void setThickness(float value) { setParameter(Thickness, value); }
	//! Parameters 0 to 3; others are ignored.
	void setMaterialTypeParam(unsigned index, float value)
	{
		if (index < 4)
			setParameter(TypeParams[index], value);
	}

	void setDiffuseColor(SColor color)
	{
		if (DiffuseColor == color)
			return;
		DiffuseColor = color;
		ChangedMask |= EMC_DIFFUSE;
		checkIfDiffuseIsBatchable();
	}

	//! The low 8 bits become the diffuse alpha.
	void setDiffuseAlpha(unsigned alpha)
	{
		if (DiffuseColor.A == (alpha & 0xFFu))
			return;
		DiffuseColor.A = static_cast<unsigned char>(alpha);
		ChangedMask |= EMC_DIFFUSE;
		checkIfDiffuseIsBatchable();
	}

	//! The diffuse colour may travel as vertex colour when lighting is off,
	//! when HashWord bit 0 forces it, or when ambient equals diffuse.
	void checkIfDiffuseIsBatchable()
	{
		const bool batchable = !(FlagWord & EMF_LIGHTING) || (HashWord & 1u) || AmbientColor == DiffuseColor;
		const uint32_t word = batchable ? (FlagWord | EMF_DIFFUSE_BATCHABLE) : (FlagWord & ~EMF_DIFFUSE_BATCHABLE);
		if (word == FlagWord)
			return;
		FlagWord = word;
		ChangedMask |= EMC_TYPE_OR_FLAGS;
	}

	//! Rebuilds the parts of HashWord whose groups changed.
	void updateHashValue() const
	{
		if (!(ChangedMask & (EMC_TYPE_OR_FLAGS | EMC_TEXTURES | EMC_PARAMETERS)))
			return;
		if (ChangedMask & EMC_TYPE_OR_FLAGS)
			HashWord =
			    (HashWord & 0x00FFFFFFu) | ((FlagWord & 0x1Eu) << 23) | (((8u - (MaterialType & 7u)) & 7u) << 29);
		if (ChangedMask & EMC_TEXTURES) {
			uint32_t h = 1973;
			for (unsigned i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
				h = hashWord(textureKey(i), h);
			HashWord = (HashWord & ~0x00FFF000u) | (((h >> 8) & 0xFFFu) << 12);
		}
		if (ChangedMask & EMC_PARAMETERS) {
			uint32_t h = hashWord(FlagWord & ~0x1Fu, 1973);
			h = core::hashBytes(&DepthWord, h, kHashedBytes);
			HashWord = (HashWord & ~0xFFEu) | ((h >> 8) & 0xFFEu);
		}
		ChangedMask &= ~static_cast<uint32_t>(EMC_TYPE_OR_FLAGS | EMC_TEXTURES | EMC_PARAMETERS);
	}

	uint32_t getHashValue() const
	{
		updateHashValue();
		return HashWord;
	}

	//! Whether a draw with other can join a batch of this material. Texture
	//! matrices are not compared; the diffuse colour only when this material
	//! does not send it as vertex colour.
	bool matches(const SMaterial& other) const
	{
		if (getHashValue() != other.getHashValue())
			return false;
		if (MaterialType != other.MaterialType || AmbientColor != other.AmbientColor ||
		    EmissiveColor != other.EmissiveColor || SpecularColor != other.SpecularColor ||
		    Shininess != other.Shininess || Thickness != other.Thickness || FlagWord != other.FlagWord ||
		    DepthWord != other.DepthWord)
			return false;
		if (!(FlagWord & EMF_DIFFUSE_BATCHABLE) && DiffuseColor != other.DiffuseColor)
			return false;
		for (unsigned i = 0; i < 4; ++i)
			if (TypeParams[i] != other.TypeParams[i])
				return false;
		for (unsigned i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
			if (Layers[i].Texture != other.Layers[i].Texture)
				return false;
		return true;
	}

	bool operator!=(const SMaterial& other) const
	{
		if (getHashValue() != other.getHashValue())
			return true;
		if (MaterialType != other.MaterialType || AmbientColor != other.AmbientColor ||
		    DiffuseColor != other.DiffuseColor || EmissiveColor != other.EmissiveColor ||
		    SpecularColor != other.SpecularColor || Shininess != other.Shininess || Thickness != other.Thickness ||
		    FlagWord != other.FlagWord || DepthWord != other.DepthWord)
			return true;
		for (unsigned i = 0; i < 4; ++i)
			if (TypeParams[i] != other.TypeParams[i])
				return true;
		for (unsigned i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
			if (Layers[i].Texture != other.Layers[i].Texture ||
			    !sameMatrix(Layers[i].TextureMatrix, other.Layers[i].TextureMatrix))
				return true;
		return false;
	}
	bool operator==(const SMaterial& other) const { return !(*this != other); }

	//! Order of the sorted render lists: hash word, then type and low flags,
	//! then the layer textures' names (their keys first), then the field bytes.
	//! Two textures of one name are alike to it.
	bool operator<(const SMaterial& other) const
	{
		const uint32_t hash = getHashValue(), otherHash = other.getHashValue();
		if (hash != otherHash)
			return hash < otherHash;
		const int32_t key = static_cast<int32_t>((FlagWord & 0x1Fu) | (MaterialType << 4));
		const int32_t otherKey = static_cast<int32_t>((other.FlagWord & 0x1Fu) | (other.MaterialType << 4));
		if (key != otherKey)
			return key < otherKey;
		for (unsigned i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
			if (const int order = compareTextures(Layers[i].Texture, other.Layers[i].Texture))
				return order < 0;
		const size_t bytes = (FlagWord & EMF_DIFFUSE_BATCHABLE) ? kOrderedBytesBatchable : kOrderedBytes;
		return std::memcmp(&FlagWord, &other.FlagWord, bytes) < 0;
	}

	// The fields, in this order: the hash covers DepthWord through TypeParams,
	// the order FlagWord through DiffuseColor as one block of bytes.
	mutable uint32_t HashWord;
	uint32_t MaterialType;
	SMaterialLayer Layers[MATERIAL_MAX_TEXTURES];
	uint32_t FlagWord;
	uint32_t DepthWord;
	SColor AmbientColor;
	SColor EmissiveColor;
	SColor SpecularColor;
	float Shininess;
	float Thickness;
	float TypeParams[4];
	SColor DiffuseColor;
	mutable uint32_t ChangedMask;

private:
	static constexpr uint32_t kHashedBytes = 40;
	static constexpr size_t kOrderedBytes = 48;
	static constexpr size_t kOrderedBytesBatchable = 44;

	void setParameter(float& field, float value)
	{
		if (field == value)
			return;
		field = value;
		ChangedMask |= EMC_PARAMETERS;
	}

	//! A layer texture's key for the hash, the same in every run; 0 for none.
	uint32_t textureKey(unsigned layer) const
	{
		const ITexture* texture = Layers[layer].Texture;
		return texture ? texture->getNameKey() : 0u;
	}

	//! Negative, 0 or positive as a comes before, with or after b: none first,
	//! then by name key, and by the names themselves only when the keys agree.
	static int compareTextures(const ITexture* a, const ITexture* b)
	{
		if (a == b)
			return 0;
		if (!a || !b)
			return a ? 1 : -1;
		if (a->getNameKey() != b->getNameKey())
			return a->getNameKey() < b->getNameKey() ? -1 : 1;
		return std::strcmp(a->getName().c_str(), b->getName().c_str());
	}

	//! The word's four bytes, least significant first, into the byte hash.
	static uint32_t hashWord(uint32_t word, uint32_t seed)
	{
		const unsigned char bytes[4] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
		                                static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
		return core::hashBytes(bytes, seed, 4);
	}

	//! Layer matrices compare equal when shared, when either is absent, when
	//! both are known identities, or element by element.
	static bool sameMatrix(const core::CMatrix4<float>* a, const core::CMatrix4<float>* b)
	{
		if (a == b || !a || !b)
			return true;
		if (a->getIdentityHint() && b->getIdentityHint())
			return true;
		return *a == *b;
	}
};

static_assert(offsetof(SMaterial, TypeParams) + sizeof(float) * 4 - offsetof(SMaterial, DepthWord) == 40,
              "the hashed block is DepthWord through TypeParams");
static_assert(offsetof(SMaterial, DiffuseColor) + sizeof(SColor) - offsetof(SMaterial, FlagWord) == 48,
              "the ordered block is FlagWord through DiffuseColor");
static_assert(offsetof(SMaterial, DiffuseColor) - offsetof(SMaterial, FlagWord) == 44,
              "without the diffuse colour the ordered block ends after TypeParams");

} // namespace video
} // namespace engine
