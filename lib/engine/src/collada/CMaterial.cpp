/*
 * Translates a material record and its effect into the driver's material state. prepareMaterial
 * does this in numbered steps whose order matters, since later steps overwrite the type, colours
 * and textures set by earlier ones. When a diffuse layer uses a frame list, the library image
 * behind it is held in LibraryImage, and get uses it to refresh texture 0 each time the material
 * is fetched.
 */
#include "collada/CMaterial.h"

#include "collada/CImage.h"
#include "collada/CResFile.h"
#include "collada/IRootSceneNode.h"
#include "core/CMatrix4.h"
#include "video/EMaterialTypes.h"
#include "video/ITexture.h"

namespace engine
{
namespace collada
{

CMaterial::CMaterial(const CColladaDatabase& db, const SMaterial* record)
    : IObject(db, record ? db.str(record->Id) : ""), LibraryImage(nullptr), Record(record)
{
}

CMaterial::~CMaterial() { setLibraryImage(nullptr); }

// Passing null lets the current image go, which is how the destructor uses it.
void CMaterial::setLibraryImage(CImage* image)
{
	if (image == LibraryImage)
		return;
	// The new image is held before the old one is let go, so dropping the old one cannot take the
	// new one with it.
	if (image)
		image->grab();
	if (LibraryImage)
		LibraryImage->drop();
	LibraryImage = image;
}

namespace
{

// Marks the parameters changed only when the value differs.
void setColour(video::SMaterial& m, video::SColor& field, video::SColor value)
{
	if (field == value)
		return;
	field = value;
	m.ChangedMask |= video::EMC_PARAMETERS;
}

// The record stores red, green, blue, alpha, while SColor takes alpha first.
video::SColor fromBytes(const uint8_t* c) { return video::SColor(c[3], c[0], c[1], c[2]); }

} // namespace

void CMaterial::prepareMaterial(IRootSceneNode* root)
{
	if (!Record)
		return;
	const CColladaDatabase& db = Database;
	const res::File& f = db.image();
	const CResFile* file = db.getResFile();
	const SEffect* E = db.getEffectOf(*Record);
	const SMaterial& M = *Record;
	video::SMaterial& m = Material;
	// A frame list is resolved through the root's library image, so its current frame is used; a
	// single picture comes straight from the resource file. The result is null when either source
	// is missing.
	auto textureOf = [&](const SImage* image) -> video::ITexture* {
		if (!image)
			return nullptr;
		if (image->Kind != 0) {
			CImage* lib = root ? root->getLibraryImage(db.str(image->Id)) : nullptr;
			return lib ? lib->getTexture() : nullptr;
		}
		return file ? file->getImageTexture(db.indexOf(image)) : nullptr;
	};

	// 1. Diffuse: texture layers, or a colour faded by the effect's transparency.
	if (E && E->Diffuse.isTexture()) {
		const res::vector<STextureEntry>* entries = E->Diffuse.textures(f);
		for (uint32_t k = 0; entries && k < entries->size(); ++k) {
			const STextureEntry* entry = entries->get(f, k);
			const SImage* image = db.getImageOf(*E, *entry);
			if (image && image->Kind != 0 && root)
				setLibraryImage(root->getLibraryImage(db.str(image->Id)));
			m.setTexture(k, textureOf(image));
			core::matrix4 t;
			t.buildTextureTransform(entry->Rotation, core::vector2df(0, 0),
			                        core::vector2df(entry->Offset[0], entry->Offset[1]),
			                        core::vector2df(entry->Repeat[0], entry->Repeat[1]));
			// Identity transforms are skipped, and only the first four layers get a matrix.
			if (!t.isIdentity() && k < 4)
				m.setTextureMatrix(k, t);
		}
	} else if (E) {
		// Without this, get would put the texture of an earlier library image back into layer 0.
		setLibraryImage(nullptr);
		if (const uint8_t* c = E->Diffuse.color(f)) {
			// Truncated to a byte; a transparency outside [0, 1] (or not a number) is clamped first.
			const float a = float(c[3]) * E->Transparency;
			// Alpha 255 at transparency 0.5 gives 127.5 and so 127. A value that is not a number
			// fails both comparisons and becomes 0.
			const unsigned alpha = a >= 255.0f ? 255u : a > 0.0f ? unsigned(a) : 0u;
			m.setDiffuseColor(video::SColor(alpha, c[0], c[1], c[2]));
		}
	}
	// 2. and 3. The material's own image layers.
	const SImage* first = db.getImage1Of(M);
	const SImage* second = db.getImage2Of(M);
	if (first) {
		// Replaces the effect's diffuse texture and colour from step 1.
		m.setTexture(0, textureOf(first));
		m.setDiffuseColor(fromBytes(M.Color));
	}
	if (second) {
		m.setMaterialType(M.TransparencyMode == 1 ? video::EMT_TRANSPARENT_REFLECTION_2_LAYER
		                                          : video::EMT_REFLECTION_2_LAYER);
		m.setTexture(1, textureOf(second));
		// Set again for the two-layer type; with no first image this clears layer 0.
		m.setTexture(0, textureOf(first));
		m.setMaterialTypeParam(0, M.BlendFactor);
	}
	// 4. Culling as the material says.
	m.setFlag(video::EMF_BACK_FACE_CULLING, M.BackFace != 0);
	m.setFlag(video::EMF_FRONT_FACE_CULLING, M.FrontFace != 0);
	// 5. Transparency.
	if (!second && E && (E->Transparent.isTexture() || M.TransparencyMode == 1 || E->Transparency != 1.0f))
		m.setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	// 6. Additive.
	if (M.Additive) {
		// Runs after the reflection and transparency steps, so an additive material wins over
		// both.
		m.setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
		m.setDiffuseColor(fromBytes(M.Color));
	}
	if (!E)
		return;
	// 7. to 9. Shininess, ambient (a texture makes a light map), emission, specular.
	m.setShininess(E->Shininess);
	if (E->Ambient.isTexture()) {
		// An ambient texture overrides any material type chosen so far and takes layer 1, using
		// only its first entry.
		m.setMaterialType(video::EMT_LIGHTMAP);
		const res::vector<STextureEntry>* entries = E->Ambient.textures(f);
		if (entries && entries->size() > 0)
			m.setTexture(1, textureOf(db.getImageOf(*E, *entries->get(f, 0))));
	} else if (const uint8_t* c = E->Ambient.color(f)) {
		setColour(m, m.AmbientColor, fromBytes(c));
		m.checkIfDiffuseIsBatchable();
	}
	if (const uint8_t* c = E->Emission.color(f))
		setColour(m, m.EmissiveColor, fromBytes(c));
	if (const uint8_t* c = E->Specular.color(f))
		setColour(m, m.SpecularColor, fromBytes(c));
	// 10. A double-sided effect culls nothing.
	const bool doubleSided = E->DoubleSided != 0;
	// Repeats the flags of step 4 when the effect is single-sided and clears both when it is
	// double-sided. A material without an effect returned earlier and keeps step 4's flags.
	m.setFlag(video::EMF_BACK_FACE_CULLING, !doubleSided && M.BackFace != 0);
	m.setFlag(video::EMF_FRONT_FACE_CULLING, !doubleSided && M.FrontFace != 0);
}

// Fetch the material through here before drawing: a library image may have moved to another frame
// since the last call. The comparison avoids marking the textures changed when it has not.
video::SMaterial& CMaterial::get()
{
	if (LibraryImage && LibraryImage->getTexture() != Material.getTexture(0)) {
		// setTexture holds the new texture and lets the old one go, and marks the textures changed.
		Material.setTexture(0, LibraryImage->getTexture());
	}
	return Material;
}

} // namespace collada
} // namespace engine
