#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "video/S3DVertex.h"
#include "video/SDummyTexture.h"
#include "video/SLight.h"
#include "video/SMaterial.h"

using namespace engine;
using namespace engine::video;

namespace
{

// The byte hash written out again here, so that the hash layout is checked
// against an independent reading of it.
uint32_t byteHash(const std::vector<unsigned char>& bytes, uint32_t h)
{
	for (unsigned char b : bytes)
		h = h * 13u + b;
	return h;
}

void putWord(std::vector<unsigned char>& out, uint32_t w)
{
	for (int i = 0; i < 4; ++i)
		out.push_back(static_cast<unsigned char>(w >> (8 * i)));
}

void putFloat(std::vector<unsigned char>& out, float f)
{
	uint32_t w;
	std::memcpy(&w, &f, 4);
	putWord(out, w);
}

void putColor(std::vector<unsigned char>& out, SColor c) { out.insert(out.end(), {c.R, c.G, c.B, c.A}); }

// Textures that release themselves at the end of a test.
struct Textures
{
	explicit Textures(int count)
	{
		for (int i = 0; i < count; ++i)
			List.push_back(new SDummyTexture("t"));
	}
	~Textures()
	{
		for (SDummyTexture* t : List)
			t->drop();
	}
	SDummyTexture* operator[](int i) const { return List[i]; }
	std::vector<SDummyTexture*> List;
};

} // namespace

TEST(Material, EqualFieldsGiveEqualHashesWhateverTheHistory)
{
	SMaterial m;
	EXPECT_EQ(1u, m.HashWord);
	EXPECT_EQ(0xFFu, m.ChangedMask);
	EXPECT_EQ(0x387u, m.FlagWord);
	EXPECT_EQ(3u, m.DepthWord);
	EXPECT_TRUE(m.getFlag(EMF_DIFFUSE_BATCHABLE));

	// Each group changed and changed back, on its own: the hash is the
	// default material's.
	const std::vector<std::function<void(SMaterial&)>> roundTrips = {
	    [](SMaterial& x) {
		    x.setMaterialType(3);
		    x.getHashValue();
		    x.setMaterialType(0);
	    },
	    [](SMaterial& x) {
		    x.setFlag(EMF_FOG_ENABLE, true);
		    x.getHashValue();
		    x.setFlag(EMF_FOG_ENABLE, false);
	    },
	    [](SMaterial& x) {
		    x.setShininess(4.0f);
		    x.getHashValue();
		    x.setShininess(0.0f);
	    },
	    [](SMaterial& x) {
		    x.setZBufferFunc(ECFN_ALWAYS);
		    x.getHashValue();
		    x.setZBufferFunc(ECFN_LESSEQUAL);
	    },
	};
	for (size_t i = 0; i < roundTrips.size(); ++i) {
		SMaterial other;
		roundTrips[i](other);
		EXPECT_EQ(m.getHashValue(), other.getHashValue()) << i;
		EXPECT_FALSE(m != other) << i;
		EXPECT_FALSE(m < other || other < m) << i;
	}
	EXPECT_EQ(0u, m.ChangedMask & 7u);
	EXPECT_EQ(SColor(255, 255, 255, 255), m.AmbientColor);
	EXPECT_EQ(SColor(0, 0, 0, 0), m.EmissiveColor);
	EXPECT_EQ(1.0f, m.Thickness);
	EXPECT_EQ(nullptr, m.getTexture(0));
}

TEST(Material, SettingAFieldToItsValueChangesNothing)
{
	const std::vector<std::pair<const char*, std::function<void(SMaterial&)>>> sameValue = {
	    {"type", [](SMaterial& m) { m.setMaterialType(EMT_SOLID); }},
	    {"texture", [](SMaterial& m) { m.setTexture(2, nullptr); }},
	    {"flag on", [](SMaterial& m) { m.setFlag(EMF_LIGHTING, true); }},
	    {"flag off", [](SMaterial& m) { m.setFlag(EMF_WIREFRAME, false); }},
	    {"depth", [](SMaterial& m) { m.setZBufferFunc(ECFN_LESSEQUAL); }},
	    {"depth high bits", [](SMaterial& m) { m.setZBufferFunc(8 + ECFN_LESSEQUAL); }},
	    {"shininess", [](SMaterial& m) { m.setShininess(0.0f); }},
	    {"thickness", [](SMaterial& m) { m.setThickness(1.0f); }},
	    {"parameter", [](SMaterial& m) { m.setMaterialTypeParam(3, 0.0f); }},
	    {"diffuse", [](SMaterial& m) { m.setDiffuseColor(SColor(255, 255, 255, 255)); }},
	    {"diffuse alpha", [](SMaterial& m) { m.setDiffuseAlpha(0x1FF); }},
	};
	for (const auto& c : sameValue) {
		SMaterial m;
		m.getHashValue();
		m.ChangedMask = 0;
		c.second(m);
		EXPECT_EQ(0u, m.ChangedMask) << c.first;
		EXPECT_EQ(SMaterial(), m) << c.first;
	}

	const std::vector<std::tuple<const char*, std::function<void(SMaterial&)>, uint32_t>> newValue = {
	    {"type", [](SMaterial& m) { m.setMaterialType(EMT_2D_ALPHA); }, 1},
	    {"low flag", [](SMaterial& m) { m.setFlag(EMF_FOG_ENABLE, true); }, 1},
	    {"high flag", [](SMaterial& m) { m.setFlag(EMF_WIREFRAME, true); }, 4},
	    {"depth", [](SMaterial& m) { m.setZBufferFunc(ECFN_EQUAL); }, 4},
	    {"thickness", [](SMaterial& m) { m.setThickness(2.0f); }, 4},
	    {"parameter", [](SMaterial& m) { m.setMaterialTypeParam(1, 0.5f); }, 4},
	    {"diffuse alpha", [](SMaterial& m) { m.setDiffuseAlpha(0x80); }, 8},
	    {"matrix 2", [](SMaterial& m) { m.setTextureMatrix(2, core::IdentityMatrix); }, 64},
	};
	for (const auto& c : newValue) {
		SMaterial m;
		m.ChangedMask = 0;
		std::get<1>(c)(m);
		EXPECT_EQ(std::get<2>(c), m.ChangedMask) << std::get<0>(c);
	}
}

TEST(Material, BatchableBitIsDerivedFromLightingTheForcingBitAndTheColours)
{
	SMaterial m;
	m.setFlag(EMF_DIFFUSE_BATCHABLE, false); // clears the forcing bit only
	EXPECT_EQ(0u, m.HashWord & 1u);
	EXPECT_TRUE(m.getFlag(EMF_DIFFUSE_BATCHABLE)); // ambient still equals diffuse

	m.ChangedMask = 0;
	m.setDiffuseColor(SColor(255, 10, 20, 30));
	EXPECT_FALSE(m.getFlag(EMF_DIFFUSE_BATCHABLE));
	EXPECT_EQ(8u | 1u, m.ChangedMask); // diffuse, and the flag word flipped

	m.setFlag(EMF_LIGHTING, false);
	EXPECT_TRUE(m.getFlag(EMF_DIFFUSE_BATCHABLE));
	m.setFlag(EMF_LIGHTING, true);
	EXPECT_FALSE(m.getFlag(EMF_DIFFUSE_BATCHABLE));

	m.AmbientColor = m.DiffuseColor; // written directly, then re-derived
	EXPECT_FALSE(m.getFlag(EMF_DIFFUSE_BATCHABLE));
	m.checkIfDiffuseIsBatchable();
	EXPECT_TRUE(m.getFlag(EMF_DIFFUSE_BATCHABLE));

	m.AmbientColor = SColor(0u);
	m.checkIfDiffuseIsBatchable();
	m.setFlag(EMF_DIFFUSE_BATCHABLE, true);
	EXPECT_EQ(1u, m.HashWord & 1u);
	EXPECT_TRUE(m.getFlag(EMF_DIFFUSE_BATCHABLE));
}

TEST(Material, LayersBeyondTheFourthAreIgnored)
{
	Textures t(1);
	SMaterial m;
	m.ChangedMask = 0;
	core::CMatrix4<float> scale;
	scale[0] = 2.0f;
	m.setTexture(4, t[0]);
	m.setTextureMatrix(4, scale);
	EXPECT_EQ(0u, m.ChangedMask);
	EXPECT_EQ(1, t[0]->getReferenceCount());
	EXPECT_EQ(nullptr, m.getTexture(4));
	EXPECT_EQ(&core::IdentityMatrix, &m.getTextureMatrix(4));
	EXPECT_EQ(&core::IdentityMatrix, &m.getTextureMatrix(3));

	m.setTexture(3, t[0]);
	m.setTextureMatrix(3, scale);
	EXPECT_EQ(2, t[0]->getReferenceCount());
	EXPECT_EQ(2.0f, m.getTextureMatrix(3)[0]);
	EXPECT_EQ(2u | (16u << 3), m.ChangedMask);
}

TEST(Material, HashWordFollowsItsLayout)
{
	Textures t(2);
	SMaterial m;
	m.setMaterialType(EMT_TRANSPARENT_ALPHA_CHANNEL); // 14
	m.setTexture(0, t[0]);
	m.setTexture(2, t[1]);
	m.setFlag(EMF_FOG_ENABLE, true);
	m.setFlag(EMF_ZWRITE_ENABLE, false);
	m.setZBufferFunc(ECFN_GREATER);
	m.setShininess(20.0f);
	m.setMaterialTypeParam(0, 0.25f);
	m.EmissiveColor = SColor(1, 2, 3, 4);
	m.ChangedMask |= EMC_PARAMETERS;

	std::vector<unsigned char> textures;
	putWord(textures, t[0]->getNameKey());
	putWord(textures, 0);
	putWord(textures, t[1]->getNameKey());
	putWord(textures, 0);
	const uint32_t ht = byteHash(textures, 1973);

	std::vector<unsigned char> fields;
	putWord(fields, m.FlagWord & ~0x1Fu);
	putWord(fields, m.DepthWord);
	putColor(fields, m.AmbientColor);
	putColor(fields, m.EmissiveColor);
	putColor(fields, m.SpecularColor);
	putFloat(fields, m.Shininess);
	putFloat(fields, m.Thickness);
	for (float p : m.TypeParams)
		putFloat(fields, p);
	const uint32_t h4 = byteHash(fields, 1973);

	const uint32_t expected = 1u | ((h4 >> 8) & 0xFFEu) | (((ht >> 8) & 0xFFFu) << 12) |
	                          (((m.FlagWord >> 1) & 0xFu) << 24) | (((8u - 14u % 8u) % 8u) << 29);
	EXPECT_EQ(expected, m.getHashValue());
	EXPECT_EQ(0u, m.ChangedMask & 7u);
	EXPECT_EQ(0x0Bu, (m.HashWord >> 24) & 0x1Fu); // lighting, batchable, fog; no normalize; bit 28 clear

	// Only the groups marked changed are rebuilt: a direct write without a
	// mark leaves the hash as it was.
	m.Shininess = 99.0f;
	EXPECT_EQ(expected, m.getHashValue());
}

// A scene's materials hash the same whatever the run made before them: a
// mission loaded after another one drew its solid pass in another order.
TEST(Material, HashDoesNotDependOnTheTexturesMadeBefore)
{
	const auto hashOf = [](const char* name) {
		SDummyTexture* t = new SDummyTexture(name);
		SMaterial m;
		m.setTexture(0, t);
		const uint32_t h = m.getHashValue();
		m.setTexture(0, nullptr);
		t->drop();
		return h;
	};
	const uint32_t first = hashOf("sam_site.png"), other = hashOf("tank.png");
	Textures earlier(40);
	EXPECT_EQ(first, hashOf("SAM_site.png"));
	EXPECT_EQ(other, hashOf("tank.png"));
	EXPECT_NE(first, other);
}

TEST(Material, TypesEightApartShareHashBitsButNotTheirOrder)
{
	SMaterial a, b;
	a.setMaterialType(0);
	a.ChangedMask |= EMC_TYPE_OR_FLAGS;
	b.setMaterialType(8);
	EXPECT_EQ(a.getHashValue() >> 29, b.getHashValue() >> 29);
	EXPECT_EQ(a.getHashValue(), b.getHashValue());
	EXPECT_TRUE(a < b);
	EXPECT_FALSE(b < a);
	EXPECT_FALSE(a.matches(b));
}

TEST(Material, DiffuseIsIgnoredByTheBatchTestOnlyWhenItTravelsAsVertexColour)
{
	SMaterial a, b;
	b.DiffuseColor = SColor(255, 1, 2, 3); // batchable bit left as it was: set
	EXPECT_TRUE(a.getFlag(EMF_DIFFUSE_BATCHABLE));
	EXPECT_TRUE(a.matches(b));
	EXPECT_TRUE(a != b);

	SMaterial c, d;
	c.setFlag(EMF_DIFFUSE_BATCHABLE, false);
	c.setDiffuseColor(SColor(255, 9, 9, 9));
	d = c;
	d.DiffuseColor = SColor(255, 1, 2, 3);
	EXPECT_FALSE(c.getFlag(EMF_DIFFUSE_BATCHABLE));
	EXPECT_FALSE(c.matches(d));
	EXPECT_TRUE(c.matches(c));
}

// The order knows a layer's texture by its name: made in either order (after
// however many other textures), the same names order their materials the same
// way. "gwzx.png" and "16cd.png" have the same name key, so their materials also
// hash alike and only the names can tell them apart.
TEST(Material, OrderIsDecidedByTheFirstDifferingLayersTextureNamesNotWhenTheyWereMade)
{
	struct Case
	{
		const char* lower;  // the name whose material comes first
		const char* higher; // on the same layer
		bool sameKey;
	};
	const SDummyTexture probeA("a.png"), probeB("b.png");
	const bool aKeyFirst = probeA.getNameKey() < probeB.getNameKey();
	const Case cases[] = {
	    {"16cd.png", "gwzx.png", true},
	    {aKeyFirst ? "a.png" : "b.png", aKeyFirst ? "b.png" : "a.png", false},
	};
	for (const Case& c : cases)
		for (bool lowerMadeFirst : {true, false}) {
			SCOPED_TRACE(std::string(c.lower) + (lowerMadeFirst ? " made first" : " made second"));
			Textures earlier(lowerMadeFirst ? 0 : 3);
			SDummyTexture* first = new SDummyTexture(lowerMadeFirst ? c.lower : c.higher);
			SDummyTexture* second = new SDummyTexture(lowerMadeFirst ? c.higher : c.lower);
			SDummyTexture* lower = lowerMadeFirst ? first : second;
			SDummyTexture* higher = lowerMadeFirst ? second : first;
			ASSERT_EQ(c.sameKey, lower->getNameKey() == higher->getNameKey());
			{
				// Opposite on layers 0 and 2: the first differing layer decides.
				SMaterial a, b;
				a.setTexture(0, lower);
				a.setTexture(2, higher);
				b.setTexture(0, higher);
				b.setTexture(2, lower);
				if (!c.sameKey) {
					a.updateHashValue();
					b.updateHashValue();
					b.HashWord = a.HashWord; // the hash would decide first
				}
				ASSERT_EQ(a.getHashValue(), b.getHashValue());
				EXPECT_TRUE(a < b);
				EXPECT_FALSE(b < a);
			}
			lower->drop();
			higher->drop();
		}
}

// Two textures of one name are alike to the order: their materials fall through
// to the field bytes, as one material with itself would.
TEST(Material, TexturesOfOneNameLeaveTheOrderToTheFieldBytes)
{
	Textures t(2); // both named "t"
	SMaterial a, b;
	a.setTexture(1, t[0]);
	b.setTexture(1, t[1]);
	EXPECT_FALSE(a < b);
	EXPECT_FALSE(b < a);
	EXPECT_TRUE(a != b) << "still two materials";
	b.getHashValue();
	b.SpecularColor = SColor(255, 255, 255, 254);
	EXPECT_TRUE(b < a);
	EXPECT_FALSE(a < b);
}

TEST(Material, OrderFallsBackToTheFieldBytes)
{
	SMaterial a, b;
	a.setShininess(1.0f);
	b.setShininess(1.0f);
	b.getHashValue();
	b.SpecularColor = SColor(255, 255, 255, 254); // unmarked: hashes stay equal
	ASSERT_EQ(a.getHashValue(), b.getHashValue());
	EXPECT_TRUE(b < a); // blue 0xFE before 0xFF
	EXPECT_FALSE(a < b);
	EXPECT_FALSE(a < a);

	// The diffuse colour ends the compared block unless the material is batchable.
	SMaterial c, d;
	d.DiffuseColor = SColor(0, 0, 0, 0);
	EXPECT_FALSE(d < c);
	EXPECT_FALSE(c < d);
	c.setFlag(EMF_DIFFUSE_BATCHABLE, false);
	c.setFlag(EMF_LIGHTING, false);
	c.setFlag(EMF_LIGHTING, true);
	d = c;
	d.DiffuseColor = SColor(0, 0, 0, 0);
	c.AmbientColor = SColor(0, 0, 0, 1);
	d.AmbientColor = c.AmbientColor;
	c.checkIfDiffuseIsBatchable();
	d.checkIfDiffuseIsBatchable();
	ASSERT_FALSE(c.getFlag(EMF_DIFFUSE_BATCHABLE));
	ASSERT_EQ(c.getHashValue(), d.getHashValue());
	EXPECT_TRUE(d < c);
}

TEST(Material, InequalityComparesLayerMatricesLeniently)
{
	core::CMatrix4<float> scale;
	scale[0] = 2.0f;
	core::CMatrix4<float> identityWithoutHint;
	identityWithoutHint.setIdentityHint(false);

	SMaterial a, b;
	b.setTextureMatrix(0, scale); // the other has none: equal
	EXPECT_FALSE(a != b);
	a.setTextureMatrix(0, scale);
	EXPECT_FALSE(a != b);
	a.setTextureMatrix(0, identityWithoutHint);
	EXPECT_TRUE(a != b);
	b.setTextureMatrix(0, core::IdentityMatrix);
	EXPECT_FALSE(a != b); // element by element
	EXPECT_TRUE(a.matches(b));
}

TEST(Material, CopiesOwnTheirMatricesAndCountTheirTextures)
{
	Textures t(2);
	core::CMatrix4<float> scale;
	scale[5] = 3.0f;
	SMaterial a;
	a.setTexture(0, t[0]);
	a.setTextureMatrix(0, scale);
	a.getHashValue();
	EXPECT_EQ(2, t[0]->getReferenceCount()); // the list's and a's
	{
		SMaterial b(a);
		EXPECT_EQ(3, t[0]->getReferenceCount());
		ASSERT_NE(nullptr, b.Layers[0].TextureMatrix);
		EXPECT_NE(a.Layers[0].TextureMatrix, b.Layers[0].TextureMatrix);
		EXPECT_EQ(a.HashWord, b.HashWord);
		EXPECT_EQ(a.ChangedMask, b.ChangedMask);
		b.setTexture(0, t[1]);
		b = a;
		EXPECT_EQ(1, t[1]->getReferenceCount());
		SMaterial& self = b; // self-assignment keeps the texture and its matrix
		b = self;
		EXPECT_EQ(3, t[0]->getReferenceCount());
		EXPECT_EQ(3.0f, b.getTextureMatrix(0)[5]);
		SMaterial none;
		b = none; // frees the destination's matrix
		EXPECT_EQ(nullptr, b.Layers[0].TextureMatrix);
	}
	EXPECT_EQ(2, t[0]->getReferenceCount());

	// A layer assigned from a copy of itself keeps its texture alive.
	SDummyTexture* only = new SDummyTexture("only");
	SMaterialLayer layer;
	layer.setTexture(only);
	only->drop();
	layer = SMaterialLayer(layer);
	EXPECT_EQ(1, layer.Texture->getReferenceCount());
}

TEST(VertexAndLight, LayoutsAndDefaults)
{
	S3DVertex2TCoords v2;
	const unsigned char* base = reinterpret_cast<const unsigned char*>(&v2);
	EXPECT_EQ(12, reinterpret_cast<const unsigned char*>(&v2.Normal) - base);
	EXPECT_EQ(24, reinterpret_cast<const unsigned char*>(&v2.Color) - base);
	EXPECT_EQ(28, reinterpret_cast<const unsigned char*>(&v2.TCoords) - base);
	EXPECT_EQ(36, reinterpret_cast<const unsigned char*>(&v2.TCoords2) - base);
	S3DVertexTangents vt;
	base = reinterpret_cast<const unsigned char*>(&vt);
	EXPECT_EQ(36, reinterpret_cast<const unsigned char*>(&vt.Tangent) - base);
	EXPECT_EQ(48, reinterpret_cast<const unsigned char*>(&vt.Binormal) - base);
	EXPECT_EQ(core::vector3df(0, 0, 0), vt.Binormal);

	const S3DVertex2TCoords made(core::vector3df(1, 2, 3), SColor(1, 2, 3, 4), core::vector2df(5, 6),
	                             core::vector2df(7, 8));
	EXPECT_EQ(core::vector3df(0, 0, 0), made.Normal);
	EXPECT_EQ(7.0f, made.TCoords2.X);

	const SLight light;
	EXPECT_EQ(SColorf(0, 0, 0, 1), light.AmbientColor);
	EXPECT_EQ(core::vector3df(1, 0, 0), light.Attenuation);
	EXPECT_EQ(45.0f, light.OuterCone);
	EXPECT_EQ(core::vector3df(0, 0, 1), light.Direction);
	EXPECT_TRUE(light.Transformation.getIdentityHint());
	EXPECT_EQ(1, light.CastShadows);
}
