#pragma once
// One texture layer of a material: a counted texture reference and an optional
// texture matrix that the layer owns (null stands for the identity). Copies
// take their own reference and their own matrix.
#include "core/CMatrix4.h"
#include "engineMemory.h"
#include "video/ITexture.h"

#include <new>

namespace engine
{
namespace video
{

struct SMaterialLayer
{
	SMaterialLayer() : Texture(nullptr), TextureMatrix(nullptr) {}

	SMaterialLayer(const SMaterialLayer& other) : Texture(nullptr), TextureMatrix(nullptr) { *this = other; }

	~SMaterialLayer()
	{
		if (Texture)
			Texture->drop();
		freeMatrix();
	}

	//! Grabs the new texture before dropping the old, so self-assignment is safe.
	SMaterialLayer& operator=(const SMaterialLayer& other)
	{
		if (this == &other)
			return *this;
		setTexture(other.Texture);
		if (other.TextureMatrix)
			setTextureMatrix(*other.TextureMatrix);
		else
			freeMatrix();
		return *this;
	}

	void setTexture(ITexture* texture)
	{
		if (texture)
			texture->grab();
		if (Texture)
			Texture->drop();
		Texture = texture;
	}

	//! Copies the 16 floats and the identity hint, allocating on first use.
	void setTextureMatrix(const core::CMatrix4<float>& m)
	{
		if (!TextureMatrix) {
			void* block = engineAlloc(sizeof(core::CMatrix4<float>), EMH_DEFAULT);
			if (!block)
				return;
			TextureMatrix = new (block) core::CMatrix4<float>(m);
			return;
		}
		*TextureMatrix = m;
	}

	//! The layer's matrix, or the identity when it has none.
	const core::CMatrix4<float>& getTextureMatrix() const
	{
		return TextureMatrix ? *TextureMatrix : core::IdentityMatrix;
	}

	ITexture* Texture;
	core::CMatrix4<float>* TextureMatrix;

private:
	void freeMatrix()
	{
		if (!TextureMatrix)
			return;
		TextureMatrix->~CMatrix4();
		engineFree(TextureMatrix);
		TextureMatrix = nullptr;
	}
};

} // namespace video
} // namespace engine
