// The GL ES driver drawing on Mesa (800x480, R5G6B5, 16-bit depth), frames
// read back: clearing, 2D images against their PNG, the fixed-function
// lighting, texturing and fog equations, the blending of every transparent
// material type, native textures and the screen shot.
#include "GLDriverTestSupport.h"

#include "video/CImage.h"
#include "video/ITexture.h"

#include <cmath>
#include <functional>

namespace
{

using namespace engine;
using video::SColor;
using videotest::colourNear;
using videotest::quantise565;

// A flat colour from channel values in 0..1, rounded.
SColor fromFloats(float r, float g, float b)
{
	// The clamp comes first because a sum of light or blend terms may pass 1, and a negative float
	// turned into unsigned is undefined. Adding 0.5 before the cut rounds to the nearest step: 0.5
	// gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255.
	const auto byte = [](float v) {
		v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
		return unsigned(v * 255.0f + 0.5f);
	};
	return SColor(255, byte(r), byte(g), byte(b));
}

// Fixture for the tests that look at pixels. Its helpers only set state and issue draws on the
// driver of the base class, so each test opens and closes the scene itself and calls readFrame
// after endScene.
class GLRender : public videotest::GLDriverTest
{
protected:
	void SetUp() override { start(Mesa); }

	// A solid texture of one colour (A8R8G8B8), kept by the driver.
	video::ITexture* solidTexture(const char* name, SColor colour, int width = 4, int height = 4)
	{
		video::CImage* image = new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<int>(width, height));
		image->fill(colour);
		video::ITexture* texture = driver->addTexture(name, image);
		// Gives back the reference that new created. The returned texture belongs to the driver,
		// so callers do not drop it.
		image->drop();
		return texture;
	}

	// 3D with the identity view and world and an orthographic projection of
	// the square (-1, -1)-(1, 1), depth 0 to 100.
	void orthographic3D()
	{
		// The three transforms stay in the driver after this call. Tests that draw a second frame
		// rely on that and do not call this again.
		driver->setTransform(video::ETS_VIEW, core::IdentityMatrix);
		driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
		core::CMatrix4<float> projection;
		// On the 800x480 screen x = 0.5 falls on column 600 and y = 0.5 on row 120, and a grid at
		// z = 50 lies halfway through the depth range.
		projection.buildProjectionMatrixOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.0f, 100.0f);
		driver->setTransform(video::ETS_PROJECTION, projection);
	}

	// A grid of (cells + 1)^2 vertices over the whole view at depth z, facing
	// the viewer, texture coordinates 0 to 1 left to right and top to bottom.
	void drawGrid(int cells, float z, SColor colour)
	{
		// With 4 cells this makes 25 vertices and 32 triangles. Vertices inside the view, not only
		// at its corners, let lighting and fog worked out per vertex be tested across the picture.
		std::vector<video::S3DVertex> vertices;
		std::vector<unsigned short> indices;
		for (int j = 0; j <= cells; ++j)
			for (int i = 0; i <= cells; ++i) {
				// The number of cells must be above zero, since it is the divisor here.
				const float u = float(i) / float(cells), v = float(j) / float(cells);
				// Row 0 is placed at y = 1, the top of the view, so that v = 0 is the top edge.
				// The normal points along -z, back to the viewer.
				vertices.emplace_back(-1.0f + 2.0f * u, 1.0f - 2.0f * v, z, 0.0f, 0.0f, -1.0f, colour, u, v);
			}
		for (int j = 0; j < cells; ++j)
			for (int i = 0; i < cells; ++i) {
				// Index of the cell's upper left vertex in a row-by-row layout. With 4 cells, j =
				// 1 and i = 2 give a = 7, b = 8, c = 12, d = 13. The indices are 16 bits wide, so
				// more than 255 cells a side would wrap around.
				const unsigned short a = static_cast<unsigned short>(j * (cells + 1) + i);
				const unsigned short b = static_cast<unsigned short>(a + 1);
				const unsigned short c = static_cast<unsigned short>(a + cells + 1);
				const unsigned short d = static_cast<unsigned short>(c + 1);
				// Both triangles share the edge b-c and run counter-clockwise on the screen, so
				// culling would treat the two halves of a cell alike.
				indices.insert(indices.end(), {a, c, b, b, c, d});
			}
		driver->drawVertexPrimitiveList(vertices.data(), indices.data(), 0, unsigned(vertices.size()),
		                                unsigned(indices.size() / 3), video::EVT_STANDARD, scene::EPT_TRIANGLES,
		                                video::EIT_16BIT, nullptr);
	}

	// A material that draws everything: no lighting, no depth test, no culling.
	static video::SMaterial plainMaterial(unsigned type)
	{
		// Without the depth test and culling the result depends on the blending of the material
		// type alone, not on the winding of the grid or on what the depth buffer holds.
		video::SMaterial material;
		material.setMaterialType(type);
		material.setFlag(video::EMF_LIGHTING, false);
		material.setFlag(video::EMF_ZBUFFER, false);
		material.setFlag(video::EMF_BACK_FACE_CULLING, false);
		return material;
	}
};

// Each colour is cleared, read back and compared at two opposite corners and the centre, so a
// clear limited to part of the screen would show.
TEST_F(GLRender, ClearedFrameHasTheClearColour)
{
	const SColor colours[] = {SColor(255, 255, 0, 0), SColor(255, 12, 200, 99), SColor(0, 255, 255, 255),
	                          SColor(255, 0, 0, 0)};
	// The expected colour is rebuilt with alpha 255, so the third entry, with alpha 0, must still
	// come out as plain white.
	for (const SColor& colour : colours) {
		driver->setClearColor(colour);
		driver->beginScene();
		driver->clearBuffers(video::ECBF_COLOR | video::ECBF_DEPTH);
		driver->endScene();
		const Frame frame = readFrame();
		for (const auto& probe : {std::make_pair(0, 0), std::make_pair(799, 479), std::make_pair(400, 240)})
			EXPECT_TRUE(colourNear(frame.at(probe.first, probe.second), SColor(255, colour.R, colour.G, colour.B), 0));
		// Swapped only after the frame has been read, because EGL need not keep the back buffer's
		// contents after a swap.
		EXPECT_TRUE(driver->swapBuffers());
	}
}

// Draws the picture at its own size, one texel to one pixel, and compares it with a raw RGBA dump
// of the same image.
TEST_F(GLRender, ImageDrawnAtTheOriginEqualsItsPng)
{
	// 17 pixels wide: rows of an odd number of bytes, which GL must not pad.
	video::ITexture* texture = loadTexture("png_rgb.png");
	ASSERT_NE(nullptr, texture);
	// The size is settled before anything else, since the length of the reference and both loops
	// below count on 17 x 9. A row of 17 RGB texels takes 51 bytes, which GL's default alignment
	// of 4 would read as 52.
	ASSERT_EQ(core::dimension2d<int>(17, 9), texture->getOriginalSize());
	// Nearest filtering makes each pixel show one texel. Linear filtering could mix in neighbours
	// at the slightest offset and hide a shift in the picture.
	texture->setMinFilter(video::ETFT_NEAREST);
	texture->setMagFilter(video::ETFT_NEAREST);
	const std::vector<unsigned char> reference = videotest::readHostFile(videotest::imagesDir() + "/png_rgb.png.rgba");
	ASSERT_EQ(size_t(17 * 9 * 4), reference.size());

	driver->setClearColor(SColor(255, 0, 0, 0));
	driver->beginScene();
	driver->clearBuffers(video::ECBF_COLOR);
	driver->beginScene2D();
	driver->draw2DImage(texture, core::position2d<int>(0, 0));
	driver->endScene2D();
	driver->endScene();
	const Frame frame = readFrame();
	int wrong = 0;
	for (int y = 0; y < 9; ++y)
		for (int x = 0; x < 17; ++x) {
			// Four bytes a pixel, row by row from the top: x = 3, y = 2 is at (2 * 17 + 3) * 4 =
			// 148. The alpha byte is not compared.
			const unsigned char* p = &reference[size_t(y * 17 + x) * 4];
			// The result is kept in a variable because it serves twice, for the message of the
			// single pixel and for the count. EXPECT does not stop the loop, so every differing
			// pixel is listed.
			const ::testing::AssertionResult same = videotest::within565(frame.at(x, y), SColor(255, p[0], p[1], p[2]));
			EXPECT_TRUE(same) << "pixel " << x << ", " << y;
			wrong += same ? 0 : 1;
		}
	EXPECT_EQ(0, wrong);
	// Nothing beyond the image.
	EXPECT_TRUE(colourNear(frame.at(17, 4), SColor(255, 0, 0, 0), 0));
	// Column 17 and row 9 are the first ones past the image, so a quad one pixel too large fails
	// here.
	EXPECT_TRUE(colourNear(frame.at(8, 9), SColor(255, 0, 0, 0), 0));
}

// Draws one grid twice, with fog and then without, and works out the expected colours by hand from
// the same material and light values.
TEST_F(GLRender, LitTexturedFoggedMeshFollowsTheFixedFunctionEquations)
{
	// Two texels: white on the left half, (128, 255, 64) on the right.
	video::CImage* image = new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<int>(2, 1));
	image->setPixel(0, 0, SColor(255, 255, 255, 255));
	image->setPixel(1, 0, SColor(255, 128, 255, 64));
	video::ITexture* texture = driver->addTexture("two_texels", image);
	image->drop();
	// With nearest filtering the two texels meet in a sharp edge at column 400. The probes at
	// columns 200 and 600 are far from it on either side.
	texture->setMinFilter(video::ETFT_NEAREST);
	texture->setMagFilter(video::ETFT_NEAREST);

	video::SMaterial material;
	material.setFlag(video::EMF_BACK_FACE_CULLING, false);
	material.setFlag(video::EMF_FOG_ENABLE, true);
	// The material's own colours, not the vertex colours.
	material.setFlag(video::EMF_DIFFUSE_BATCHABLE, false);
	material.AmbientColor = SColor(255, 64, 64, 64);
	material.setDiffuseColor(SColor(255, 200, 150, 100));
	material.setTexture(0, texture);
	const SColor fogColour(255, 0, 0, 255);

	driver->setClearColor(SColor(255, 0, 0, 0));
	driver->beginScene();
	driver->clearBuffers(video::ECBF_COLOR | video::ECBF_DEPTH);
	orthographic3D();
	// Half of the material's ambient 64 adds 32 to each channel, so the lit colour is (232, 182,
	// 132).
	driver->setAmbientLight(video::SColorf(0.5f, 0.5f, 0.5f, 1.0f));
	driver->setFog(fogColour, true, 0.0f, 100.0f);
	video::SLight light;
	light.Type = video::ELT_DIRECTIONAL;
	light.Direction = core::vector3df(0.0f, 0.0f, -1.0f); // towards the light, as GL takes it
	// The light brings no ambient part of its own, so only the global ambient light enters the
	// sum. Its direction equals the grid's normal, which makes n . l exactly 1.
	light.AmbientColor = video::SColorf(0.0f, 0.0f, 0.0f, 1.0f);
	light.DiffuseColor = video::SColorf(1.0f, 1.0f, 1.0f, 1.0f);
	// The light is added once and stays for the second frame, which sets neither light nor
	// transforms again.
	driver->addDynamicLight(light);
	driver->setMaterial(material);
	drawGrid(10, 50.0f, SColor(255, 255, 255, 255));
	driver->endScene();
	const Frame frame = readFrame();

	// lit = emissive + ambient light x ambient + diffuse light x diffuse x (n . l);
	// textured by modulation; fog factor (end - z) / (end - start) = 0.5.
	const float ambient = 64.0f / 255.0f;
	const float lit[3] = {0.5f * ambient + 200.0f / 255.0f, 0.5f * ambient + 150.0f / 255.0f,
	                      0.5f * ambient + 100.0f / 255.0f};
	const float texels[2][3] = {{1.0f, 1.0f, 1.0f}, {128.0f / 255.0f, 1.0f, 64.0f / 255.0f}};
	const float fog[3] = {0.0f, 0.0f, 1.0f};
	for (int half = 0; half < 2; ++half) {
		// The left half comes to about (116, 91, 194): half of the lit colour, plus half of the
		// fog's blue. On the right the texel first scales red by 128/255 and blue by 64/255, which
		// gives about (58, 91, 144).
		float c[3];
		for (int k = 0; k < 3; ++k)
			c[k] = 0.5f * std::fmin(lit[k], 1.0f) * texels[half][k] + 0.5f * fog[k];
		const SColor expected = quantise565(fromFloats(c[0], c[1], c[2]));
		// A step of a 5-bit channel is 255 / 31, about 8.2, so a tolerance of 9 allows one step of
		// rounding in the driver. The rows differ to show that the colour is even from top to
		// bottom.
		for (int y : {100, 240, 380})
			EXPECT_TRUE(colourNear(frame.at(half ? 600 : 200, y), expected, 9)) << "half " << half << " row " << y;
	}

	// Without fog the lit colour itself.
	material.setFlag(video::EMF_FOG_ENABLE, false);
	driver->beginScene();
	driver->clearBuffers(video::ECBF_COLOR | video::ECBF_DEPTH);
	// The driver's fog settings are left as they were. Clearing the material's own flag has to be
	// enough to turn fog off.
	driver->setMaterial(material);
	drawGrid(10, 50.0f, SColor(255, 255, 255, 255));
	driver->endScene();
	const Frame plain = readFrame();
	EXPECT_TRUE(colourNear(plain.at(200, 240), quantise565(fromFloats(lit[0], lit[1], lit[2])), 9));
}

// One row of the blending table: what to draw and how to work out the result. Blend reads four
// channels each from texel, vertex colour and background, with alpha at index 3, and writes three.
struct BlendCase
{
	const char* Name;
	unsigned Type;
	// Passed on as material type parameter 0. The two onetexture_blend rows share type, texel and
	// vertex colour, so this value alone makes one multiply and the other blend by alpha.
	float Param;
	SColor Texel;
	SColor Vertex;
	// The expected composite from texel, vertex colour and background (0..1).
	std::function<void(const float* t, const float* v, const float* b, float* out)> Blend;
};

// Every case covers the whole view with a texture of one colour, so a single pixel in the centre
// is enough to judge the composite.
TEST_F(GLRender, TransparentMaterialTypesCompositeOverTheBackground)
{
	const SColor background(255, 40, 80, 160);
	// Writes four floats in the order R, G, B, A, so the array handed in must have room for all
	// four, even where only the first three are used later.
	const auto channel = [](const SColor& c, float* out) {
		out[0] = c.R / 255.0f;
		out[1] = c.G / 255.0f;
		out[2] = c.B / 255.0f;
		out[3] = c.A / 255.0f;
	};
	// White at alpha 128, about 0.502. The colour product is then just the texel, and the vertex
	// alpha shows only in the types that use it.
	const SColor half(128, 255, 255, 255);
	// Alpha 64 must fall below the alpha reference of trans_alphach_ref and alpha 200 of the next
	// colour above it. Their RGB is the same, so only the alpha decides.
	const SColor texel(64, 200, 100, 50);
	const SColor opaqueTexel(200, 200, 100, 50);
	const BlendCase cases[] = {
	    {"trans_add", video::EMT_TRANSPARENT_ADD_COLOR, 0.0f, texel, half,
	     [](const float* t, const float* v, const float* b, float* o) {
		     // The source is scaled by both alphas and the background is kept whole: red is 200 *
		     // 0.251 * 0.502 + 40, about 65.
		     for (int k = 0; k < 3; ++k)
			     o[k] = t[k] * v[k] * (t[3] * v[3]) + b[k];
	     }},
	    {"trans_alphach", video::EMT_TRANSPARENT_ALPHA_CHANNEL, 0.0f, texel, half,
	     [](const float* t, const float* v, const float* b, float* o) {
		     // Only the texel's alpha counts here; the vertex alpha of 0.502 must have no effect.
		     // Red is 200 * 0.251 + 40 * 0.749, about 80.
		     for (int k = 0; k < 3; ++k)
			     o[k] = t[k] * v[k] * t[3] + b[k] * (1.0f - t[3]);
	     }},
	    {"trans_alphach_ref below", video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, 0.0f, texel, half,
	     [](const float*, const float*, const float* b, float* o) {
		     // A texel under the reference is thrown away, so the background stays untouched.
		     for (int k = 0; k < 3; ++k)
			     o[k] = b[k];
	     }},
	    {"trans_alphach_ref above", video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, 0.0f, opaqueTexel, half,
	     [](const float* t, const float* v, const float*, float* o) {
		     // A texel that passes replaces the background entirely. Its alpha of 200 must not
		     // blend anything in, so the result is (200, 100, 50).
		     for (int k = 0; k < 3; ++k)
			     o[k] = t[k] * v[k];
	     }},
	    {"trans_vertex_alpha", video::EMT_TRANSPARENT_VERTEX_ALPHA, 0.0f, texel, half,
	     [](const float* t, const float* v, const float* b, float* o) {
		     // The source is added unscaled and only the background is weakened by the vertex
		     // alpha: red is 200 + 40 * 0.498, about 220. The texel's alpha plays no part.
		     for (int k = 0; k < 3; ++k)
			     o[k] = t[k] * v[k] + b[k] * (1.0f - v[3]);
	     }},
	    {"onetexture_blend multiply", video::EMT_ONETEXTURE_BLEND, 66048.0f, texel, half,
	     [](const float* t, const float* v, const float* b, float* o) {
		     // Source times background: 200 * 40, 100 * 80 and 50 * 160 are all 8000, so each
		     // channel comes to about 31.
		     for (int k = 0; k < 3; ++k)
			     o[k] = t[k] * v[k] * b[k];
	     }},
	    {"onetexture_blend alpha", video::EMT_ONETEXTURE_BLEND, 67079.0f, texel, half,
	     [](const float* t, const float* v, const float* b, float* o) {
		     for (int k = 0; k < 3; ++k)
			     o[k] = t[k] * v[k] * t[3] + b[k] * (1.0f - t[3]);
	     }},
	    {"trans_texture_vertex_alpha", video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA, 0.0f, texel, half,
	     [](const float* t, const float* v, const float* b, float* o) {
		     // The two alphas multiply to about 0.126, which then weighs both sides: red is 200 *
		     // 0.126 + 40 * 0.874, about 60.
		     const float a = t[3] * v[3];
		     for (int k = 0; k < 3; ++k)
			     o[k] = t[k] * v[k] * a + b[k] * (1.0f - a);
	     }},
	};
	int made = 0;
	for (const BlendCase& c : cases) {
		// The counter gives each case a texture name of its own: blend0, blend1 and so on. The
		// temporary string lives until the call returns, so its c_str() stays valid for the whole
		// call.
		video::ITexture* texture = solidTexture(("blend" + std::to_string(made++)).c_str(), c.Texel);
		video::SMaterial material = plainMaterial(c.Type);
		material.setTexture(0, texture);
		material.setMaterialTypeParam(0, c.Param);
		driver->setClearColor(background);
		driver->beginScene();
		driver->clearBuffers(video::ECBF_COLOR | video::ECBF_DEPTH);
		orthographic3D();
		driver->setMaterial(material);
		drawGrid(4, 50.0f, c.Vertex);
		driver->endScene();
		const Frame frame = readFrame();

		float t[4], v[4], b[4], o[3];
		channel(c.Texel, t);
		channel(c.Vertex, v);
		channel(background, b);
		c.Blend(t, v, b, o);
		EXPECT_TRUE(colourNear(frame.at(400, 240), quantise565(fromFloats(o[0], o[1], o[2])), 9)) << c.Name;
	}

	// trans_reflection_2layer adds layer 1 to layer 0 and blends with ONE,
	// ONE_MINUS_SRC_COLOR.
	video::SMaterial reflection = plainMaterial(video::EMT_TRANSPARENT_REFLECTION_2_LAYER);
	reflection.setTexture(0, solidTexture("reflection0", SColor(255, 100, 60, 20)));
	reflection.setTexture(1, solidTexture("reflection1", SColor(255, 20, 20, 20)));
	driver->beginScene();
	// The clear colour is still the background set in the loop above, and the orthographic
	// transforms are still in force too.
	driver->clearBuffers(video::ECBF_COLOR | video::ECBF_DEPTH);
	driver->setMaterial(reflection);
	drawGrid(4, 50.0f, SColor(255, 255, 255, 255));
	driver->endScene();
	{
		const Frame frame = readFrame();
		// The sums of the two layers: 100 + 20, 60 + 20 and 20 + 20. Over the background red
		// becomes 120 + 40 * (1 - 120/255), about 141.
		float src[3] = {120.0f / 255.0f, 80.0f / 255.0f, 40.0f / 255.0f}, b[4], o[3];
		channel(background, b);
		for (int k = 0; k < 3; ++k)
			o[k] = src[k] + b[k] * (1.0f - src[k]);
		EXPECT_TRUE(colourNear(frame.at(400, 240), quantise565(fromFloats(o[0], o[1], o[2])), 9));
	}

	// 2d_alpha: texture alpha alone, then texture and vertex alpha together.
	video::ITexture* texture2D = solidTexture("blend2d", texel);
	for (bool vertexAlpha : {false, true}) {
		driver->beginScene();
		driver->clearBuffers(video::ECBF_COLOR);
		driver->beginScene2D();
		driver->set2DUseVertexAlpha(vertexAlpha);
		// The first image covers the screen without corner colours, so the right half must look
		// the same whichever way the switch stands.
		driver->draw2DImage(texture2D, core::rect<int>(0, 0, 800, 480), core::rect<int>(0, 0, 4, 4), nullptr, nullptr,
		                    true);
		const SColor corners[4] = {half, half, half, half};
		driver->draw2DImage(texture2D, core::rect<int>(0, 0, 400, 480), core::rect<int>(0, 0, 4, 4), nullptr, corners,
		                    true);
		driver->set2DUseVertexAlpha(false);
		driver->endScene2D();
		driver->endScene();
		const Frame frame = readFrame();
		float t[4], b[4], white[3], left[3];
		channel(texel, t);
		channel(background, b);
		for (int k = 0; k < 3; ++k)
			white[k] = t[k] * t[3] + b[k] * (1.0f - t[3]);
		// The left half has a second layer over the first, with vertex alpha
		// counted only when it is switched on.
		const float a = vertexAlpha ? t[3] * (128.0f / 255.0f) : t[3];
		for (int k = 0; k < 3; ++k)
			left[k] = t[k] * a + white[k] * (1.0f - a);
		EXPECT_TRUE(colourNear(frame.at(600, 240), quantise565(fromFloats(white[0], white[1], white[2])), 9))
		    << vertexAlpha;
		EXPECT_TRUE(colourNear(frame.at(200, 240), quantise565(fromFloats(left[0], left[1], left[2])), 9))
		    << vertexAlpha;
	}
}

// GL returns rows from the bottom up. A shot that was not turned over would have blue at the top,
// and the green mark tells a left-right mirror image apart as well.
TEST_F(GLRender, ScreenShotIsUpright)
{
	driver->beginScene();
	driver->beginScene2D();
	driver->draw2DRectangle(SColor(255, 255, 0, 0), core::rect<int>(0, 0, 800, 240));
	driver->draw2DRectangle(SColor(255, 0, 0, 255), core::rect<int>(0, 240, 800, 480));
	// Drawn last, as it has to lie over the red half. The three rectangles use only channel values
	// 0 and 255, which 565 holds exactly, hence the tolerance of 0.
	driver->draw2DRectangle(SColor(255, 0, 255, 0), core::rect<int>(0, 0, 10, 10));
	driver->endScene2D();
	driver->endScene();
	video::IImage* shot = driver->createScreenShot();
	ASSERT_NE(nullptr, shot);
	EXPECT_EQ(video::ECF_R8G8B8, shot->getColorFormat());
	EXPECT_EQ(core::dimension2d<int>(800, 480), shot->getDimension());
	EXPECT_TRUE(colourNear(shot->getPixel(5, 5), SColor(255, 0, 255, 0), 0));
	EXPECT_TRUE(colourNear(shot->getPixel(400, 100), SColor(255, 255, 0, 0), 0));
	EXPECT_TRUE(colourNear(shot->getPixel(400, 479), SColor(255, 0, 0, 255), 0));
	// The caller owns the screen shot and has to release it.
	shot->drop();
}

TEST_F(GLRender, CornerColoursOfARectangleGoToTheirCorners)
{
	driver->beginScene();
	driver->beginScene2D();
	// The colours are expected in the order upper left, lower left, upper right, lower right. Each
	// probe is one pixel in from its corner, where the gradient has already moved a little, so the
	// tolerance is 12.
	driver->draw2DRectangle(core::rect<int>(0, 0, 800, 480), SColor(255, 255, 0, 0), SColor(255, 0, 255, 0),
	                        SColor(255, 0, 0, 255), SColor(255, 255, 255, 255));
	driver->endScene2D();
	driver->endScene();
	const Frame frame = readFrame();
	EXPECT_TRUE(colourNear(frame.at(1, 1), SColor(255, 255, 0, 0), 12));         // upper left: red
	EXPECT_TRUE(colourNear(frame.at(1, 478), SColor(255, 0, 255, 0), 12));       // lower left: green
	EXPECT_TRUE(colourNear(frame.at(798, 1), SColor(255, 0, 0, 255), 12));       // upper right: blue
	EXPECT_TRUE(colourNear(frame.at(798, 478), SColor(255, 255, 255, 255), 12)); // lower right: white
}

// GL draws into a texture from the bottom up, so a picture used without correction would show blue
// above red.
TEST_F(GLRender, RenderTargetsShowTheirPictureUpright)
{
	video::ITexture* target = driver->addRenderTargetTexture(core::dimension2d<int>(64, 64), "picture");
	ASSERT_NE(nullptr, target);
	driver->setClearColor(SColor(255, 0, 0, 0));
	driver->beginScene();
	ASSERT_TRUE(driver->setRenderTarget(target, video::ECBF_COLOR | video::ECBF_DEPTH));
	driver->beginScene2D();
	driver->draw2DRectangle(SColor(255, 255, 0, 0), core::rect<int>(0, 0, 64, 32));
	driver->draw2DRectangle(SColor(255, 0, 0, 255), core::rect<int>(0, 32, 64, 64));
	// 2D draws may wait in a batch until endScene2D, so each 2D section is closed before the
	// target changes. Otherwise the rectangles could land on the screen instead of in the texture.
	driver->endScene2D();
	ASSERT_TRUE(driver->setRenderTarget(nullptr, video::ECBF_COLOR | video::ECBF_DEPTH));
	driver->beginScene2D();
	driver->draw2DImage(target, core::position2d<int>(100, 100));
	driver->endScene2D();
	driver->endScene();
	const Frame frame = readFrame();
	// The picture starts at row 100, so row 110 is its row 10, in the red half, and row 150 is its
	// row 50, in the blue half.
	EXPECT_TRUE(colourNear(frame.at(132, 110), SColor(255, 255, 0, 0), 0));
	EXPECT_TRUE(colourNear(frame.at(132, 150), SColor(255, 0, 0, 255), 0));
	EXPECT_TRUE(colourNear(frame.at(50, 50), SColor(255, 0, 0, 0), 0));
}

// The same fixture with a driver that asks for a stencil buffer. SetUp replaces the inherited one
// and does not call it, so only one driver is started.
class GLStencil : public GLRender
{
protected:
	void SetUp() override { start(Mesa, true); }
};

TEST_F(GLStencil, ShadowVolumeDarkensExactlyThePixelsInsideIt)
{
	GLint stencilBits = 0;
	// Asks GL what was really granted. Without stencil bits the volume could not be counted and
	// the pixels below would mean nothing.
	glGetIntegerv_1(GL_STENCIL_BITS, &stencilBits);
	ASSERT_GT(stencilBits, 0);
	driver->setClearColor(SColor(255, 0, 0, 0));
	driver->beginScene();
	driver->clearBuffers(video::ECBF_COLOR | video::ECBF_DEPTH);
	orthographic3D();
	// Transparent fill: nothing shows, the stencil buffer is cleared.
	driver->drawStencilShadow(true);
	// Unlike plainMaterial this leaves the depth flags alone, since the volume is tested against
	// the depth of 50 that the grid leaves behind.
	video::SMaterial receiver;
	receiver.setFlag(video::EMF_LIGHTING, false);
	receiver.setFlag(video::EMF_BACK_FACE_CULLING, false);
	driver->setMaterial(receiver);
	drawGrid(4, 50.0f, SColor(255, 200, 200, 200));

	// A box from depth 40 to 60 around the receiver, over the middle of the view.
	const float x0 = -0.5f, x1 = 0.5f, y0 = -0.5f, y1 = 0.5f, z0 = 40.0f, z1 = 60.0f;
	const core::vector3df c[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
	                              {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
	// Every face is wound the same way as seen from outside. Front and back faces of a volume are
	// told apart by winding, so one reversed row would upset the count. Each row is split into
	// triangles 0-1-2 and 0-2-3, which makes 36 vertices.
	const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
	std::vector<core::vector3df> volume;
	for (const auto& f : faces)
		for (int k : {0, 1, 2, 0, 2, 3})
			volume.push_back(c[f[k]]);
	// Must follow the receiver: the face at depth 40 lies in front of it and the one at 60 behind
	// it, and only that difference marks the pixels inside.
	driver->drawStencilShadowVolume(volume.data(), int(volume.size()), false);
	// Black at alpha 128 over the marked pixels: 200 * (1 - 128/255) is about 100.
	driver->drawStencilShadow(false, SColor(128, 0, 0, 0), SColor(128, 0, 0, 0), SColor(128, 0, 0, 0),
	                          SColor(128, 0, 0, 0));
	driver->endScene();
	const Frame frame = readFrame();
	// The box covers columns 200 to 600 and rows 120 to 360. The first two probes are inside it,
	// the last two outside.
	EXPECT_TRUE(videotest::within565(frame.at(400, 240), SColor(255, 100, 100, 100)));
	EXPECT_TRUE(videotest::within565(frame.at(250, 150), SColor(255, 100, 100, 100)));
	EXPECT_TRUE(videotest::within565(frame.at(100, 100), SColor(255, 200, 200, 200)));
	EXPECT_TRUE(videotest::within565(frame.at(700, 400), SColor(255, 200, 200, 200)));
}

// Every level of a native texture, sampled by drawing the texture at that
// level's size (nearest level, mipmaps on).
void expectLevels(GLRender* test, video::IVideoDriver* driver, const std::string& name, int side,
                  const std::vector<SColor>& levels, int tolerance)
{
	// A failed ASSERT leaves only this function, so the caller's loop still goes on to the next
	// texture.
	video::ITexture* texture = driver->getTexture(name.c_str());
	ASSERT_NE(nullptr, texture) << name;
	EXPECT_EQ(core::dimension2d<int>(side, side), texture->getOriginalSize());
	EXPECT_NE(0u, texture->getFlags() & video::ETF_HAS_MIPMAPS);
	for (size_t level = 0; level < levels.size(); ++level) {
		// A side of 64 gives 64, 32, 16, 8, 4, 2 and 1. At size 1 the probe below is pixel (0, 0),
		// the only one drawn.
		const int size = side >> level;
		driver->setClearColor(SColor(255, 0, 0, 0));
		driver->beginScene();
		driver->clearBuffers(video::ECBF_COLOR);
		driver->beginScene2D();
		driver->draw2DImage(texture, core::rect<int>(0, 0, size, size), core::rect<int>(0, 0, side, side));
		driver->endScene2D();
		driver->endScene();
		const GLRender::Frame frame = test->readFrame();
		EXPECT_TRUE(colourNear(frame.at(size / 2, size / 2), quantise565(levels[level]), tolerance))
		    << name << " level " << level;
	}
}

// A texture from an image made with the mipmap option, drawn at a quarter and an
// eighth of its size, shows the box means of its texels (ImageMagick's scaling
// of the same picture), not the few texels each pixel happens to hit (one white
// column in four: without levels the quarter came out black, the eighth grey).
TEST_F(GLRender, ImageTexturesMadeWithMipmapsShowTheirMeansFromAfar)
{
	// Has to be set before the texture is loaded, because the levels are made together with it.
	driver->setOption(video::EVDO_TEXTURE_MIPMAPS, true);
	video::ITexture* texture = loadTexture("mip_stripes.png");
	ASSERT_NE(nullptr, texture);
	EXPECT_NE(0u, texture->getFlags() & video::ETF_HAS_MIPMAPS);
	const struct
	{
		int Side;
		const char* Reference;
	} sizes[] = {{16, "mip_stripes_quarter.rgba"}, {8, "mip_stripes_eighth.rgba"}};
	for (const auto& s : sizes) {
		const std::vector<unsigned char> ref = videotest::readHostFile(videotest::imagesDir() + "/" + s.Reference);
		ASSERT_EQ(size_t(s.Side * s.Side * 4), ref.size()) << s.Reference;
		driver->setClearColor(SColor(255, 255, 0, 0));
		driver->beginScene();
		driver->clearBuffers(video::ECBF_COLOR);
		driver->beginScene2D();
		driver->draw2DImage(texture, core::rect<int>(0, 0, s.Side, s.Side), core::rect<int>(0, 0, 64, 64));
		driver->endScene2D();
		driver->endScene();
		const Frame frame = readFrame();
		// Pixels are counted instead of reported one by one. The message adds the comparison for
		// pixel (0, 0), whether or not that pixel is among those counted.
		int off = 0;
		for (int y = 0; y < s.Side; ++y)
			for (int x = 0; x < s.Side; ++x) {
				const unsigned char* p = &ref[size_t(y * s.Side + x) * 4];
				if (!colourNear(frame.at(x, y), quantise565(SColor(255, p[0], p[1], p[2])), 10))
					++off;
			}
		EXPECT_EQ(0, off) << s.Side << " x " << s.Side << ": pixels off ImageMagick's box means; the first "
		                  << colourNear(frame.at(0, 0), quantise565(SColor(255, ref[0], ref[1], ref[2])), 10).message();
	}
}

TEST_F(GLRender, NativeTexturesShowEachOfTheirLevels)
{
	// Levels is the full chain down to 1 x 1: 7 for a side of 64, 5 for 16 and 4 for 8.
	const struct
	{
		const char* Type;
		int Side;
		int Levels;
	} files[] = {{"pvrtc4", 64, 7}, {"pvrtc2", 64, 7},   {"rgba8888", 16, 5},
	             {"rgb565", 16, 5}, {"argb1555", 16, 5}, {"rgba4444", 8, 4}};
	// One colour for each level, so the colour on the screen tells which level was sampled. The
	// list must hold at least 7 entries for the longest chain.
	const std::vector<SColor> colours = videotest::nativeLevelColours();
	for (const auto& f : files) {
		const std::string name = std::string(f.Type) + ".btex";
		// The file has to be in the memory file system before expectLevels asks the driver for it
		// by name.
		Files->add("/Home/" + name, videotest::nativeFile(f.Type, f.Side, f.Side, f.Levels));
		expectLevels(this, driver, name, f.Side, std::vector<SColor>(colours.begin(), colours.begin() + f.Levels), 8);
	}
}

} // namespace
