// The 27 built-in material renderers through the recording table: names,
// vertex masks and transparency, and the blend, alpha-test and combiner state
// each sets and takes back.
#include "GLDriverTestSupport.h"

#include <numeric>

namespace
{

using namespace engine;
using video::SColor;

// Expected state after a draw with a material of one type. Zero fields are
// not checked.
struct RendererCase
{
	unsigned Type;
	const char* Name;
	// Compared for each row. The types that use unit 1 add 32 to the common 21 (21 + 32 = 53), and
	// the sphere-map and reflection types add 2 more (23 and 55).
	unsigned Mask;
	bool Transparent;
	// Kept apart from Transparent because the two can differ: onetexture_blend blends but does not
	// report itself as transparent.
	bool Blend;
	// Compared only when Blend is true.
	GLenum BlendSrc, BlendDst;
	bool AlphaTest;
	GLenum Unit0Mode;
	// Zero does more than skip a check here: the test then expects texturing on unit 1 to be off.
	// The two fields below count only when this one is set.
	GLenum Unit1Mode;
	GLenum Unit1CombineRGB;
	float Unit1Scale;
	// Further texture-environment values: {unit, name, value}.
	std::vector<std::tuple<unsigned, GLenum, float>> Env;
};

// Draws the same six triangles with one material after another and reads the resulting GL state
// back from the recorder. The base class leaves the call of start to SetUp, so it must come before
// any use of driver.
class GLMaterialRenderers : public videotest::GLDriverTest
{
protected:
	void SetUp() override
	{
		start(Recorded);
		driver->beginScene();
		Layer0 = driver->addTexture(core::dimension2d<int>(4, 4), "layer0", video::ECF_A8R8G8B8);
		Layer1 = driver->addTexture(core::dimension2d<int>(4, 4), "layer1", video::ECF_A8R8G8B8);
		// Twenty vertices are over the 16 at which the draw path stops batching, so the state of a
		// draw has reached the recorder when the call returns.
		for (unsigned i = 0; i < 20; ++i)
			Vertices.emplace_back(float(i), 0.0f, 1.0f, 0.0f, 0.0f, -1.0f, SColor(255, 255, 255, 255), 0.0f, 0.0f);
		// Six triangles of three indices, the primitive count the draws below pass. The values run
		// from 0 to 17 and so stay inside the 20 vertices.
		Indices.resize(18);
		std::iota(Indices.begin(), Indices.end(), 0);
	}

	// Both textures are set whatever the type, so a type with one layer has to keep unit 1 off by
	// itself. The state is to be read after the draw, not after setMaterial.
	void drawWith(unsigned type, float param = 0.0f)
	{
		video::SMaterial material;
		material.setMaterialType(type);
		material.setTexture(0, Layer0);
		material.setTexture(1, Layer1);
		// For onetexture_blend the parameter packs three numbers: 67079 = 1 * 65536 + 6 * 256 + 7.
		// A float holds it exactly, being below 2^24.
		material.setMaterialTypeParam(0, param);
		driver->setMaterial(material);
		driver->drawVertexPrimitiveList(Vertices.data(), Indices.data(), 0, unsigned(Vertices.size()), 6,
		                                video::EVT_STANDARD, scene::EPT_TRIANGLES, video::EIT_16BIT, nullptr);
	}

	// Gives the first component of the value, or -1 if the recorder has none. No expected mode,
	// source or scale is -1, so a value that was never set fails the comparison instead of passing
	// unnoticed.
	float env(unsigned unit, GLenum name) const
	{
		const std::vector<float> v = rec.texEnv(unit, name);
		return v.empty() ? -1.0f : v[0];
	}
	// As env, but for state that belongs to no texture unit. GL enums are small enough to compare
	// exactly as floats.
	float value(GLenum name) const
	{
		const std::vector<float> v = rec.value(name);
		return v.empty() ? -1.0f : v[0];
	}

	video::ITexture* Layer0 = nullptr;
	video::ITexture* Layer1 = nullptr;
	std::vector<video::S3DVertex> Vertices;
	std::vector<unsigned short> Indices;
};

// Every row is drawn between two solid draws, so each type starts from the same state and the rows
// do not depend on their order. Types 18 to 23 have no row here.
TEST_F(GLMaterialRenderers, EachTypeSetsItsStateAndTakesItBack)
{
	using Env = std::vector<std::tuple<unsigned, GLenum, float>>;
	const RendererCase cases[] = {
	    {0, "solid", 21, false, false, 0, 0, false, GL_MODULATE, 0, 0, 0, {}},
	    {1, "solid_2layer", 53, false, false, 0, 0, false, GL_MODULATE, GL_COMBINE, GL_INTERPOLATE, 1,
	     Env{{1, GL_SRC0_RGB, GL_PREVIOUS},
	         {1, GL_SRC1_RGB, GL_TEXTURE},
	         {1, GL_SRC2_RGB, GL_PRIMARY_COLOR},
	         {1, GL_OPERAND2_RGB, GL_SRC_ALPHA},
	         {1, GL_COMBINE_ALPHA, GL_REPLACE},
	         {1, GL_SRC0_ALPHA, GL_PRIMARY_COLOR}}},
	    {2, "solid_2layer_decal", 53, false, false, 0, 0, false, GL_MODULATE, GL_COMBINE, GL_INTERPOLATE, 1,
	     Env{{1, GL_SRC0_RGB, GL_TEXTURE}, {1, GL_SRC1_RGB, GL_PREVIOUS}, {1, GL_SRC2_RGB, GL_TEXTURE}}},
	    {3, "lightmap", 53, false, false, 0, 0, false, GL_REPLACE, GL_COMBINE, GL_MODULATE, 1,
	     Env{{1, GL_SRC0_RGB, GL_PREVIOUS}, {1, GL_SRC1_RGB, GL_TEXTURE}}},
	    {4, "lightmap_add", 53, false, false, 0, 0, false, GL_REPLACE, GL_COMBINE, GL_ADD_SIGNED, 1, {}},
	    {5, "lightmap_m2", 53, false, false, 0, 0, false, GL_REPLACE, GL_COMBINE, GL_MODULATE, 2, {}},
	    {6, "lightmap_m4", 53, false, false, 0, 0, false, GL_REPLACE, GL_COMBINE, GL_MODULATE, 4, {}},
	    {7, "lightmap_light", 53, false, false, 0, 0, false, GL_MODULATE, GL_COMBINE, GL_MODULATE, 1, {}},
	    {8, "lightmap_light_m2", 53, false, false, 0, 0, false, GL_MODULATE, GL_COMBINE, GL_MODULATE, 2, {}},
	    {9, "lightmap_light_m4", 53, false, false, 0, 0, false, GL_MODULATE, GL_COMBINE, GL_MODULATE, 4, {}},
	    {10, "detail_map", 53, false, false, 0, 0, false, GL_MODULATE, GL_COMBINE, GL_ADD_SIGNED, 1, {}},
	    {11, "sphere_map", 23, false, false, 0, 0, false, GL_MODULATE, 0, 0, 0, {}},
	    {12, "reflection_2layer", 55, false, false, 0, 0, false, GL_MODULATE, GL_COMBINE, GL_ADD, 1, {}},
	    {13, "trans_add", 21, true, true, GL_SRC_ALPHA, GL_ONE, false, GL_MODULATE, 0, 0, 0, {}},
	    {14, "trans_alphach", 21, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, GL_COMBINE, 0, 0, 0,
	     Env{{0, GL_COMBINE_RGB, GL_MODULATE},
	         {0, GL_SRC0_RGB, GL_TEXTURE},
	         {0, GL_SRC1_RGB, GL_PREVIOUS},
	         {0, GL_COMBINE_ALPHA, GL_REPLACE},
	         {0, GL_SRC0_ALPHA, GL_TEXTURE}}},
	    {15, "trans_alphach_ref", 21, false, false, 0, 0, true, GL_COMBINE, 0, 0, 0,
	     Env{{0, GL_COMBINE_ALPHA, GL_REPLACE}, {0, GL_SRC0_ALPHA, GL_TEXTURE}}},
	    {16, "trans_vertex_alpha", 21, true, true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, false, GL_COMBINE, 0, 0, 0,
	     Env{{0, GL_COMBINE_ALPHA, GL_REPLACE},
	         {0, GL_SRC0_ALPHA, GL_PRIMARY_COLOR},
	         {0, GL_COMBINE_RGB, GL_MODULATE},
	         {0, GL_SRC0_RGB, GL_PRIMARY_COLOR},
	         {0, GL_SRC1_RGB, GL_TEXTURE}}},
	    {17,
	     "trans_reflection_2layer",
	     55,
	     true,
	     true,
	     GL_ONE,
	     GL_ONE_MINUS_SRC_COLOR,
	     false,
	     GL_MODULATE,
	     GL_COMBINE,
	     GL_ADD,
	     1,
	     {}},
	    {24, "onetexture_blend", 21, false, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, GL_COMBINE, 0, 0, 0,
	     Env{{0, GL_RGB_SCALE, 1},
	         {0, GL_COMBINE_ALPHA, GL_REPLACE},
	         {0, GL_SRC0_ALPHA, GL_TEXTURE},
	         {0, GL_SRC1_RGB, GL_PRIMARY_COLOR}}},
	    {25,
	     "trans_texture_vertex_alpha",
	     21,
	     true,
	     true,
	     GL_SRC_ALPHA,
	     GL_ONE_MINUS_SRC_ALPHA,
	     false,
	     GL_MODULATE,
	     0,
	     0,
	     0,
	     {}},
	    {26, "2d_alpha", 21, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, GL_MODULATE, 0, 0, 0, {}},
	};
	// Asserted, not just expected, since the rows index renderers up to 26.
	ASSERT_EQ(27u, driver->getMaterialRendererCount());
	for (const RendererCase& c : cases) {
		video::IMaterialRenderer* renderer = driver->getMaterialRenderer(c.Type);
		ASSERT_NE(nullptr, renderer);
		EXPECT_STREQ(c.Name, driver->getMaterialRendererName(c.Type));
		EXPECT_EQ(c.Mask, renderer->getVertexAttributeMask()) << c.Name;
		EXPECT_EQ(c.Transparent, renderer->isTransparent()) << c.Name;

		// Puts the state at a known start, so what is read after the next draw comes from the
		// change to this type.
		drawWith(video::EMT_SOLID);
		// onetexture_blend: modulation 1, source factor 6, destination factor 7.
		drawWith(c.Type, c.Type == video::EMT_ONETEXTURE_BLEND ? 67079.0f : 0.0f);
		EXPECT_EQ(c.Blend, rec.isEnabled(GL_BLEND)) << c.Name;
		if (c.Blend) {
			EXPECT_EQ(float(c.BlendSrc), value(GL_BLEND_SRC)) << c.Name;
			EXPECT_EQ(float(c.BlendDst), value(GL_BLEND_DST)) << c.Name;
		}
		EXPECT_EQ(c.AlphaTest, rec.isEnabled(GL_ALPHA_TEST)) << c.Name;
		// drawWith passes 0 as the parameter for this type, and the reference must still be 0.5.
		if (c.AlphaTest) {
			EXPECT_EQ(float(GL_GREATER), value(GL_ALPHA_TEST_FUNC));
			EXPECT_EQ(0.5f, value(GL_ALPHA_TEST_REF));
		}
		EXPECT_EQ(float(c.Unit0Mode), env(0, GL_TEXTURE_ENV_MODE)) << c.Name;
		if (c.Unit1Mode) {
			EXPECT_EQ(float(c.Unit1Mode), env(1, GL_TEXTURE_ENV_MODE)) << c.Name;
			EXPECT_EQ(float(c.Unit1CombineRGB), env(1, GL_COMBINE_RGB)) << c.Name;
			EXPECT_EQ(c.Unit1Scale, env(1, GL_RGB_SCALE)) << c.Name;
			EXPECT_NE(0u, rec.boundTexture(1)) << c.Name;
		} else {
			// Layer1 is in the material all the same; left on, unit 1 would mix it into a
			// one-layer surface.
			EXPECT_FALSE(rec.isEnabled(GL_TEXTURE_2D, 1)) << c.Name;
		}
		for (const auto& e : c.Env)
			EXPECT_EQ(std::get<2>(e), env(std::get<0>(e), std::get<1>(e)))
			    << c.Name << " unit " << std::get<0>(e) << " 0x" << std::hex << std::get<1>(e);

		// Back to solid: blending, alpha testing and unit 1's combiner are taken back.
		drawWith(video::EMT_SOLID);
		EXPECT_FALSE(rec.isEnabled(GL_BLEND)) << c.Name;
		EXPECT_FALSE(rec.isEnabled(GL_ALPHA_TEST)) << c.Name;
		EXPECT_EQ(float(GL_MODULATE), env(0, GL_TEXTURE_ENV_MODE)) << c.Name;
		EXPECT_EQ(float(GL_MODULATE), env(1, GL_TEXTURE_ENV_MODE)) << c.Name;
		// GL_MODULATE ignores the scale, but the next type that uses GL_COMBINE would inherit it:
		// after lightmap_m4 a leftover 4 would brighten a detail_map.
		EXPECT_EQ(1.0f, env(1, GL_RGB_SCALE)) << c.Name;
		EXPECT_EQ(1.0f, env(0, GL_RGB_SCALE)) << c.Name;
	}
}

// The unsupported types share one renderer, which has to warn and leave the textures alone.
TEST_F(GLMaterialRenderers, UnsupportedTypesOnlySaySo)
{
	// Relies on the enum values between these two being consecutive.
	for (unsigned type = video::EMT_NORMAL_MAP_SOLID; type <= video::EMT_PARALLAX_MAP_TRANSPARENT_VERTEX_ALPHA; ++type)
	{
		video::IMaterialRenderer* renderer = driver->getMaterialRenderer(type);
		EXPECT_EQ(driver->getMaterialRenderer(video::EMT_NORMAL_MAP_SOLID), renderer);
		EXPECT_EQ(1, renderer->getRenderCapability());
		EXPECT_EQ(0u, renderer->getVertexAttributeMask());
		videotest::WarningCount log;
		drawWith(video::EMT_SOLID);
		// Drops the binds of the solid draw, so that the zero below counts the unsupported draw
		// alone.
		rec.clearCalls();
		drawWith(type);
		EXPECT_TRUE(log.contains("Unsupported material renderer", ELL_WARNING));
		EXPECT_EQ(0u, calls("glBindTexture"));
	}
	// One lightmap renderer serves the seven lightmap types.
	for (unsigned type = video::EMT_LIGHTMAP; type <= video::EMT_LIGHTMAP_LIGHTING_M4; ++type)
		EXPECT_EQ(driver->getMaterialRenderer(video::EMT_LIGHTMAP), driver->getMaterialRenderer(type));
}

// The solid draw has already set the texture environment, so a second material of that type should
// cost one bind and nothing else.
TEST_F(GLMaterialRenderers, SameTypeWithAnotherTextureOnlyBindsIt)
{
	drawWith(video::EMT_SOLID);
	video::SMaterial material;
	material.setTexture(0, Layer1);
	driver->setMaterial(material);
	// Cleared after setMaterial, so the bind counted below must come from the draw itself.
	rec.clearCalls();
	driver->drawVertexPrimitiveList(Vertices.data(), Indices.data(), 0, unsigned(Vertices.size()), 6,
	                                video::EVT_STANDARD, scene::EPT_TRIANGLES, video::EIT_16BIT, nullptr);
	EXPECT_EQ(0u, calls("glTexEnvi") + calls("glTexEnvf"));
	EXPECT_EQ(1u, calls("glBindTexture"));
}

// With one alpha source the combiner has to pick it. With both, GL_MODULATE already multiplies
// texture alpha by vertex alpha, and with neither the image is drawn solid. The cases run on
// without a reset, so each must also undo the one before: the third moves the source from texture
// to vertex colour, the fourth leaves GL_COMBINE.
TEST_F(GLMaterialRenderers, TwoDimensionalAlphaFollowsTheFlags)
{
	const struct
	{
		bool TextureAlpha, VertexAlpha;
		GLenum Mode;
		GLenum AlphaSource;
	} cases[] = {{false, false, GL_MODULATE, 0},
	             {true, false, GL_COMBINE, GL_TEXTURE},
	             {false, true, GL_COMBINE, GL_PRIMARY_COLOR},
	             {true, true, GL_MODULATE, 0}};
	driver->beginScene2D();
	for (const auto& c : cases) {
		// Vertex alpha is a setting of the driver that lasts until changed, while texture alpha
		// goes with each image, so it is set anew for each case.
		driver->set2DUseVertexAlpha(c.VertexAlpha);
		driver->draw2DImage(Layer0, core::position2d<int>(0, 0), core::rect<int>(0, 0, 4, 4), nullptr,
		                    SColor(255, 255, 255, 255), c.TextureAlpha);
		// Sends an image that may still wait in the batch; the state read below is that of the
		// finished draw.
		driver->flush();
		const unsigned expectedType = c.TextureAlpha || c.VertexAlpha ? video::EMT_2D_ALPHA : video::EMT_SOLID;
		EXPECT_EQ(expectedType, driver->getCurrentMaterial().MaterialType);
		EXPECT_EQ(float(c.Mode), env(0, GL_TEXTURE_ENV_MODE));
		// Zero marks the cases without a combiner, where GL ignores the source and an earlier
		// case's value may remain.
		if (c.AlphaSource) {
			EXPECT_EQ(float(c.AlphaSource), env(0, GL_SRC0_ALPHA));
		}
		EXPECT_EQ(expectedType == video::EMT_2D_ALPHA, rec.isEnabled(GL_BLEND));
	}
	driver->endScene2D();
}

} // namespace
