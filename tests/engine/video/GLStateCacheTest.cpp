// The GL ES driver through the recording table: the GL state cache, the
// version and extension detection, transforms, lights, materials and the
// frame operations, each judged by the GL calls they send.
#include "GLDriverTestSupport.h"

#include "video/SDummyTexture.h"

#include <algorithm>
#include <set>

namespace
{

using namespace engine;
using video::SColor;

// Fixture for tests that judge the recorded calls. It has no SetUp that starts a driver: each test
// calls start(Recorded) itself, which leaves room to prepare the recorder's answers first.
class GLStateCache : public videotest::GLDriverTest
{
protected:
	// The call names since the last clearCalls, without the getters.
	std::vector<std::string> sent() const { return rec.names(false); }

	// A mesh of side x side vertices (above the batch limit, so drawn directly).
	static videotest::VertexMeshBuffer* grid(int side)
	{
		// The buffer is returned with the reference from new, so each test drops it when done. The
		// side must be at least 2, since side - 1 is a divisor below.
		videotest::VertexMeshBuffer* mb = new videotest::VertexMeshBuffer();
		for (int j = 0; j < side; ++j)
			for (int i = 0; i < side; ++i)
				mb->Vertices.emplace_back(float(i), float(j), 5.0f, 0.0f, 0.0f, -1.0f, SColor(255, 255, 255, 255),
				                          float(i) / float(side - 1), float(j) / float(side - 1));
		for (int j = 0; j + 1 < side; ++j)
			for (int i = 0; i + 1 < side; ++i) {
				// One triangle for each cell is enough, as the calls are judged and not the
				// picture. With side 5, j = 1 and i = 2 it is 7, 12, 8. grid(5) gives 16
				// triangles, while grid(2) gives a single one over four vertices and is small
				// enough to be batched.
				const unsigned short a = static_cast<unsigned short>(j * side + i);
				mb->Indices.insert(mb->Indices.end(),
				                   {a, static_cast<unsigned short>(a + side), static_cast<unsigned short>(a + 1)});
			}
		return mb;
	}

	video::ITexture* texture(const char* name, int side = 8)
	{
		return driver->addTexture(core::dimension2d<int>(side, side), name, video::ECF_A8R8G8B8);
	}
};

// Tests both halves of the cache: that its first values agree with what GL already holds, and that
// it takes over a new value once sent. A wrong first value would swallow a call that GL needs.
TEST_F(GLStateCache, CachedSettersCallGLOnlyWhenTheValueChanges)
{
	start(Recorded);
	// Each setter with GL's initial value, then a new value twice.
	const struct
	{
		const char* Name;
		std::function<void()> Initial;
		// Run twice in a row; only the first run may reach GL.
		std::function<void()> Changed;
		// The one GL call that the change may produce.
		const char* Call;
	} setters[] = {
	    {"texture environment", [&] { driver->setTexEnvMode(GL_MODULATE); }, [&] { driver->setTexEnvMode(GL_REPLACE); },
	     "glTexEnvi"},
	    {"combine RGB", [&] { driver->setCombineRGB(GL_MODULATE); }, [&] { driver->setCombineRGB(GL_ADD); },
	     "glTexEnvi"},
	    {"source 1 RGB", [&] { driver->setSourceRGB(1, GL_PREVIOUS); }, [&] { driver->setSourceRGB(1, GL_TEXTURE); },
	     "glTexEnvi"},
	    {"operand 2 alpha", [&] { driver->setOperandAlpha(2, GL_SRC_ALPHA); },
	     [&] { driver->setOperandAlpha(2, GL_ONE_MINUS_SRC_ALPHA); }, "glTexEnvi"},
	    {"RGB scale", [&] { driver->setRGBScale(1.0f); }, [&] { driver->setRGBScale(4.0f); }, "glTexEnvf"},
	    {"depth mask", [&] { driver->setDepthMask(true); }, [&] { driver->setDepthMask(false); }, "glDepthMask"},
	    // The start-up material (white ambient) is set at creation.
	    {"ambient", [&] { driver->setMaterialColor(video::CCommonGLDriver::EMCP_AMBIENT, SColor(255, 255, 255, 255)); },
	     [&] { driver->setMaterialColor(video::CCommonGLDriver::EMCP_AMBIENT, SColor(255, 1, 2, 3)); }, "glMaterialfv"},
	    {"array buffer", [&] { driver->bindArrayBuffer(0); }, [&] { driver->bindArrayBuffer(7); }, "glBindBuffer"},
	    {"client unit", [&] { driver->setClientActiveTexture(0); }, [&] { driver->setClientActiveTexture(1); },
	     "glClientActiveTexture"},
	};
	for (const auto& s : setters) {
		// Drops the calls of start-up and of the previous row, so only this setter is judged.
		rec.clearCalls();
		s.Initial();
		EXPECT_TRUE(sent().empty()) << s.Name;
		s.Changed();
		s.Changed();
		// Comparing the whole list also catches extra calls, such as a needless change of texture
		// unit along the way.
		EXPECT_EQ(std::vector<std::string>{s.Call}, sent()) << s.Name;
	}
	// Every unit has a record of its own: unit 1 starts at GL's initial values.
	driver->setActiveTexture(1);
	// Cleared after the switch of units, which sends a call of its own. Unit 0 was left at
	// GL_REPLACE by the first row, so a record shared between units would send GL_MODULATE here.
	rec.clearCalls();
	driver->setTexEnvMode(GL_MODULATE);
	EXPECT_TRUE(sent().empty());
}

// While colour material is on, GL overwrites the ambient and diffuse colours with the vertex
// colour. The values set earlier are then lost in GL and must come from the driver's own copy.
TEST_F(GLStateCache, ColourMaterialOffSendsTheShadowedColoursAgain)
{
	start(Recorded);
	// Set while colour material is still off, so this is the diffuse colour that has to come back
	// later.
	driver->setMaterialColor(video::CCommonGLDriver::EMCP_DIFFUSE, SColor(255, 10, 20, 30));
	driver->setColorMaterialEnable(true);
	rec.clearCalls();
	driver->setColorMaterialEnable(false);
	// The order matters: colours sent before glDisable would still be subject to the vertex
	// colour. Ambient returns as the white of the start-up material, diffuse as the colour set
	// above.
	ASSERT_EQ((std::vector<std::string>{"glDisable", "glMaterialfv", "glMaterialfv"}), sent());
	EXPECT_EQ(GL_AMBIENT, rec.calls()[1].i(1));
	EXPECT_EQ((std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}), rec.calls()[1].floats);
	EXPECT_EQ(GL_DIFFUSE, rec.calls()[2].i(1));
	EXPECT_FLOAT_EQ(20.0f / 255.0f, rec.calls()[2].floats[1]);
}

// The transform and the material are handed over anew for each draw, so it is the cache alone that
// keeps the second draw down to one call.
TEST_F(GLStateCache, TwoIdenticalDrawsSendOnlyTheDrawCall)
{
	start(Recorded);
	videotest::VertexMeshBuffer* mb = grid(5);
	video::SMaterial material;
	material.setTexture(0, texture("t"));
	material.setFlag(video::EMF_FOG_ENABLE, true);
	core::CMatrix4<float> world;
	world.setTranslation(core::vector3df(1.0f, 2.0f, 3.0f));

	const auto draw = [&] {
		driver->setTransform(video::ETS_WORLD, world);
		driver->setMaterial(material);
		driver->drawMeshBuffer(mb);
	};
	driver->beginScene();
	draw();
	// The first draw may send whatever it needs. Recording starts afresh once all the state is in
	// place.
	rec.clearCalls();
	draw();
	EXPECT_EQ(std::vector<std::string>{"glDrawElements"}, sent());

	// The same draw with another texture only binds it.
	video::SMaterial other = material;
	other.setTexture(0, texture("u"));
	// Creating the texture has sent calls of its own, so they are cleared after it is made. Filter
	// and wrap modes belong to each texture object in GL, which is why the first use of a new one
	// also sets its parameters.
	rec.clearCalls();
	driver->setMaterial(other);
	driver->drawMeshBuffer(mb);
	EXPECT_EQ((std::vector<std::string>{"glBindTexture", "glTexParameteri", "glTexParameteri", "glTexParameteri",
	                                    "glTexParameteri", "glDrawElements"}),
	          sent());
	driver->endScene();
	mb->drop();
}

// 2D images wait in a batch and reach GL when the batch ends. Images of the same texture share one
// draw call, and a change of texture starts another.
TEST_F(GLStateCache, TwoImagesOfOneTextureBecomeOneDrawCall)
{
	start(Recorded);
	video::ITexture* t = texture("sprite", 16);
	video::ITexture* u = texture("other", 16);
	driver->beginScene();
	driver->beginScene2D();
	rec.clearCalls();
	driver->draw2DImage(t, core::position2d<int>(0, 0), core::rect<int>(0, 0, 16, 16));
	driver->draw2DImage(t, core::position2d<int>(100, 50), core::rect<int>(0, 0, 8, 8));
	// Nothing may be drawn yet, as both images are still waiting; endScene2D sends them.
	EXPECT_EQ(0u, calls("glDrawElements"));
	driver->endScene2D();
	ASSERT_EQ(1u, calls("glDrawElements"));
	const osp::gl::RecordedCall* draw = rec.last("glDrawElements");
	// Two quads of two triangles each: 2 * 6 = 12 indices.
	EXPECT_EQ(12, draw->i(1));
	EXPECT_EQ(GL_UNSIGNED_SHORT, draw->i(2));
	// The second quad's corners, in pixels.
	const std::vector<float>& p = draw->draw.positions;
	// The recorder stores three floats for every index drawn, not for every vertex, hence 12 * 3.
	ASSERT_EQ(size_t(12 * 3), p.size());
	// The first quad ends at (16, 16), so the maxima belong to the second: 100 + 8 = 108 and 50 +
	// 8 = 58.
	float maxX = 0, maxY = 0;
	for (size_t i = 0; i < p.size(); i += 3) {
		maxX = std::max(maxX, p[i]);
		maxY = std::max(maxY, p[i + 1]);
	}
	EXPECT_EQ(108.0f, maxX);
	EXPECT_EQ(58.0f, maxY);
	EXPECT_EQ(1u, driver->getCurrentMaterial().getTexture(0) == t ? 1u : 0u);

	// Another texture ends the batch.
	driver->beginScene2D();
	rec.clearCalls();
	driver->draw2DImage(t, core::position2d<int>(0, 0), core::rect<int>(0, 0, 16, 16));
	driver->draw2DImage(u, core::position2d<int>(0, 0), core::rect<int>(0, 0, 16, 16));
	driver->endScene2D();
	// One call is caused by the change from t to u, the other by endScene2D for the image still
	// waiting.
	EXPECT_EQ(2u, calls("glDrawElements"));
	driver->endScene();
}

// Starts a new driver for each row, with other strings in the recorder, and compares what the
// driver makes of them.
TEST_F(GLStateCache, VersionAndExtensionsAreReadFromGL)
{
	const struct
	{
		const char* Version;
		unsigned Number;
		const char* Extensions;
		GLint Units;
		bool PointSprite, Npot, FrameBuffers;
		// Never more than 4, even where GL reports 8 units; smaller numbers are taken as they are.
		unsigned ExpectedUnits;
	} cases[] = {
	    // The last name, with no space after it, is not looked at.
	    {"OpenGL ES-CM 1.1 test", 101, "GL_OES_point_sprite GL_OES_texture_npot", 8, true, false, false, 4},
	    {"OpenGL ES-CM 1.0 test", 100, "GL_OES_texture_npot GL_EXT_framebuffer_object ", 2, false, true, true, 2},
	    {"OpenGL ES 1.1", 101, "GL_OES_framebuffer_object GL_ARB_texture_non_power_of_two ", 1, false, true, true, 1},
	    {"no version here", 0, "", 4, false, false, false, 4},
	};
	for (const auto& c : cases) {
		// The answers are set before start, because the driver reads them while it is being
		// created.
		rec.setString(GL_VERSION, c.Version);
		rec.setString(GL_EXTENSIONS, c.Extensions);
		rec.setInteger(GL_MAX_TEXTURE_UNITS, {c.Units});
		videotest::WarningCount log;
		start(Recorded);
		// The number is major * 100 + minor, so 1.1 becomes 101, and a string without a version
		// gives 0.
		EXPECT_EQ(c.Number, driver->getVersion()) << c.Version;
		// The warning must appear exactly when the number is below 101, so the rows for 1.1 also
		// check that it stays away.
		EXPECT_EQ(c.Number < 101, log.contains("OpenGL|ES driver version is not 1.1 or better.", ELL_WARNING))
		    << c.Version;
		EXPECT_EQ(c.PointSprite, driver->queryOpenGLFeature(video::CCommonGLExtensionHandler::EGLF_OES_POINT_SPRITE));
		EXPECT_EQ(c.Npot, driver->queryFeature(video::EVDF_TEXTURE_NPOT)) << c.Extensions;
		EXPECT_EQ(c.FrameBuffers, driver->queryFeature(video::EVDF_FRAMEBUFFER_OBJECT)) << c.Extensions;
		EXPECT_EQ(c.ExpectedUnits, driver->getMaxTextureUnits());
		EXPECT_FALSE(driver->queryFeature(video::EVDF_STENCIL_BUFFER));
		EXPECT_TRUE(driver->queryFeature(video::EVDF_MULTITEXTURE));
		// Ends this driver so that the next row starts with a new one. The test framework calls
		// TearDown once more after the test, so it has to bear being called again with nothing
		// left to release.
		TearDown();
	}
}

// The engine's matrices give a depth from 0 to 1 after the division by w, while GL expects -1 to
// 1. The driver therefore loads z' = 2z - w: depth 0 becomes -1 and depth 1 becomes 1.
TEST_F(GLStateCache, ProjectionDepthGoesFromZeroToOneIntoMinusOneToOne)
{
	start(Recorded);
	core::CMatrix4<float> perspective;
	perspective.buildProjectionMatrixPerspectiveFov(1.0f, 800.0f / 480.0f, 1.0f, 1000.0f);
	core::CMatrix4<float> ortho;
	ortho.buildProjectionMatrixOrtho(-10.0f, 10.0f, -10.0f, 10.0f, 1.0f, 100.0f);
	videotest::VertexMeshBuffer* mb = grid(5);
	for (const core::CMatrix4<float>& p : {perspective, ortho}) {
		driver->setTransform(video::ETS_PROJECTION, p);
		// The matrix is read back only after a draw, by which time GL must have it.
		driver->drawMeshBuffer(mb);
		const std::vector<float> loaded = rec.matrix(GL_PROJECTION);
		ASSERT_EQ(16u, loaded.size());
		// Element 11 carries z into w, so it is zero for an orthographic matrix. In a perspective
		// one w comes from z and the -1 lands in element 10; in the orthographic one w is 1 and
		// the -1 lands in element 14. The x scale is left alone.
		const bool isPerspective = p[11] != 0.0f;
		EXPECT_FLOAT_EQ(isPerspective ? 2.0f * p[10] - 1.0f : 2.0f * p[10], loaded[10]);
		EXPECT_FLOAT_EQ(isPerspective ? 2.0f * p[14] : 2.0f * p[14] - 1.0f, loaded[14]);
		EXPECT_FLOAT_EQ(p[0], loaded[0]);
	}
	mb->drop();
}

// A mesh drawn directly needs view and world together in GL. A batch holds vertices already moved
// by their world transforms, so it must be drawn with the view alone.
TEST_F(GLStateCache, ModelViewIsViewTimesWorldAndTheViewAloneForTheBatch)
{
	start(Recorded);
	core::CMatrix4<float> view, world;
	view.setTranslation(core::vector3df(0.0f, 0.0f, 10.0f));
	world.setTranslation(core::vector3df(3.0f, 0.0f, 0.0f));
	driver->setTransform(video::ETS_VIEW, view);
	driver->setTransform(video::ETS_WORLD, world);
	videotest::VertexMeshBuffer* mb = grid(5);
	driver->beginScene();
	driver->drawMeshBuffer(mb);
	const core::CMatrix4<float> expected = view * world;
	EXPECT_EQ(std::vector<float>(expected.pointer(), expected.pointer() + 16), rec.matrix(GL_MODELVIEW));

	// With batching on, a small draw joins the batch in world space; the
	// flush draws it with the view.
	driver->setOption(video::EVDO_BATCHING, true);
	videotest::VertexMeshBuffer* small = grid(2);
	driver->drawMeshBuffer(small);
	// The small mesh is still waiting here, and ending the scene draws it.
	driver->endScene();
	const osp::gl::RecordedCall* flushed = rec.last("glDrawElements");
	ASSERT_NE(nullptr, flushed);
	EXPECT_EQ(3.0f, flushed->draw.positions[0]); // vertex (0, 0, 5) moved by the world transform
	// If the world transform were still in this matrix, it would be applied twice and the vertex
	// would end up at x = 6 instead of 3.
	EXPECT_EQ(std::vector<float>(view.pointer(), view.pointer() + 16), rec.matrix(GL_MODELVIEW));
	small->drop();
	mb->drop();
}

// Nine lights are offered and eight kept. The ninth must neither be counted nor reach GL, where
// the name after GL_LIGHT7 stands for no light here.
TEST_F(GLStateCache, LightsBeyondTheGLLimitAreIgnored)
{
	start(Recorded);
	for (int i = 0; i < 9; ++i) {
		video::SLight light;
		light.Type = video::ELT_POINT;
		light.Position = core::vector3df(float(i), 0.0f, 0.0f);
		driver->addDynamicLight(light);
	}
	EXPECT_EQ(8u, driver->getDynamicLightCount());
	for (int i = 0; i < 8; ++i)
		EXPECT_TRUE(rec.isEnabled(GL_LIGHT0 + GLenum(i))) << i;
	for (const osp::gl::RecordedCall* c : rec.named("glEnable"))
		EXPECT_NE(GL_LIGHT0 + 8, c->i(0));
	// Emptying the driver's list is not enough; the lights must be switched off in GL too, with
	// light 3 as the sample.
	driver->deleteAllDynamicLights();
	EXPECT_EQ(0u, driver->getDynamicLightCount());
	EXPECT_FALSE(rec.isEnabled(GL_LIGHT3));
}

TEST_F(GLStateCache, TransparentMaterialsWriteDepthOnlyWithTheOption)
{
	start(Recorded);
	videotest::VertexMeshBuffer* mb = grid(5);
	video::SMaterial material;
	material.setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	// The material itself asks for depth writes, so a mask of 0 below can only come from the
	// driver's rule for transparent types.
	ASSERT_TRUE(material.getFlag(video::EMF_ZWRITE_ENABLE));
	for (bool option : {false, true}) {
		driver->setOption(video::EVDO_TRANSPARENT_DEPTH_WRITE, option);
		// An opaque draw comes first in each round, so the mask starts at 1. In the second round
		// this also shows that it returns from 0.
		driver->setMaterial(video::SMaterial());
		driver->drawMeshBuffer(mb);
		EXPECT_EQ(std::vector<float>{1}, rec.value(GL_DEPTH_WRITEMASK));
		driver->setMaterial(material);
		driver->drawMeshBuffer(mb);
		EXPECT_EQ(std::vector<float>{option ? 1.0f : 0.0f}, rec.value(GL_DEPTH_WRITEMASK)) << option;
	}
	// trans_alphach_ref is not transparent: it writes depth.
	driver->setOption(video::EVDO_TRANSPARENT_DEPTH_WRITE, false);
	material.setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
	driver->setMaterial(material);
	driver->drawMeshBuffer(mb);
	EXPECT_EQ(std::vector<float>{1}, rec.value(GL_DEPTH_WRITEMASK));
	mb->drop();
}

TEST_F(GLStateCache, FrameOperations)
{
	start(Recorded);
	rec.clearCalls();
	// With no buffers named, glClear must not be called at all.
	driver->clearBuffers(0);
	EXPECT_EQ(0u, calls("glClear"));
	// GL's clear obeys the depth mask. With the mask off a depth clear would do nothing, so the
	// driver has to turn it on before glClear.
	driver->setDepthMask(false);
	rec.clearCalls();
	driver->clearBuffers(video::ECBF_DEPTH);
	EXPECT_EQ((std::vector<std::string>{"glDepthMask", "glClearDepthf", "glClear"}), sent());
	EXPECT_EQ(GL_DEPTH_BUFFER_BIT, rec.last("glClear")->i(0));

	// The engine counts rows from the top and GL from the bottom: the lower edge at 70 becomes 480
	// - 70 = 410, with width 100 and height 50.
	driver->setScissor(core::rect<int>(10, 20, 110, 70));
	EXPECT_EQ((std::vector<int64_t>{10, 410, 100, 50}),
	          (std::vector<int64_t>{rec.last("glScissor")->i(0), rec.last("glScissor")->i(1),
	                                rec.last("glScissor")->i(2), rec.last("glScissor")->i(3)}));
	EXPECT_TRUE(rec.isEnabled(GL_SCISSOR_TEST));
	driver->resetScissor();
	EXPECT_FALSE(rec.isEnabled(GL_SCISSOR_TEST));

	// A view port partly outside the screen: the inside part, measured from the bottom.
	driver->setViewPort(core::rect<int>(-100, 100, 300, 600));
	EXPECT_EQ((std::vector<float>{0, 0, 300, 380}), rec.value(GL_VIEWPORT));
	EXPECT_TRUE(core::rect<int>(0, 100, 300, 480) == driver->getViewPort());
	rec.clearCalls();
	// Lies wholly to the right of the 800 columns. Nothing is left after cutting, so GL's view
	// port is not touched.
	driver->setViewPort(core::rect<int>(900, 0, 1000, 100));
	EXPECT_EQ(0u, calls("glViewport"));

	// 2D mode switches batching on for its own time.
	driver->setOption(video::EVDO_BATCHING, false);
	driver->beginScene2D();
	EXPECT_TRUE(driver->getOption(video::EVDO_BATCHING));
	driver->endScene2D();
	EXPECT_FALSE(driver->getOption(video::EVDO_BATCHING));

	// A texture of another driver is refused.
	videotest::WarningCount log;
	video::SDummyTexture foreign("foreign");
	EXPECT_FALSE(driver->setTexture(0, &foreign));
	EXPECT_TRUE(log.contains("Fatal Error: Tried to set a texture not owned by this driver.", ELL_ERROR));
	// The layer number is checked as well: 4 is past the last one, and even a null texture is
	// refused there.
	EXPECT_FALSE(driver->setTexture(4, nullptr));
}

// Clipping is done on the quad itself, so its texture coordinates must shrink along with it or the
// picture would be squeezed into the smaller area.
TEST_F(GLStateCache, ClippedImagesCutTheirTextureCoordinates)
{
	start(Recorded);
	video::ITexture* t = texture("clip", 64);
	driver->beginScene();
	driver->beginScene2D();
	const core::rect<int> clip(50, 0, 800, 480);
	driver->draw2DImage(t, core::position2d<int>(0, 0), core::rect<int>(0, 0, 64, 64), &clip);
	driver->endScene2D();
	const osp::gl::RecordedCall* draw = rec.last("glDrawElements");
	ASSERT_NE(nullptr, draw);
	float minX = 1e9f, minU = 1e9f;
	// Six corners make up the one quad, each with three position floats and two texture
	// coordinates. The clip at 50 cuts the left edge to x = 50, which is u = 50/64 = 0.78125.
	for (size_t i = 0; i < 6; ++i) {
		minX = std::min(minX, draw->draw.positions[i * 3]);
		minU = std::min(minU, draw->draw.texCoords[0][i * 2]);
	}
	EXPECT_EQ(50.0f, minX);
	EXPECT_NEAR(50.0f / 64.0f, minU, 1e-6);

	rec.clearCalls();
	driver->beginScene2D();
	// This clip does not touch the image at all, so nothing may enter the batch and endScene2D has
	// nothing to draw.
	const core::rect<int> away(500, 300, 600, 400);
	driver->draw2DImage(t, core::position2d<int>(0, 0), core::rect<int>(0, 0, 64, 64), &away);
	driver->endScene2D();
	EXPECT_EQ(0u, calls("glDrawElements"));
	driver->endScene();
}

TEST_F(GLStateCache, IdentityLinesPostEffectsAndShaders)
{
	start(Recorded);
	EXPECT_EQ(video::EDT_OGLES1_DRIVER, driver->getDriverType());
	EXPECT_EQ(std::u16string(u"OpenGL ES-CM 1.1 osp-recorder"), std::u16string(driver->getName()));
	EXPECT_STREQ("osp", driver->getVendorInfo().c_str());
	EXPECT_EQ(65535u, driver->getMaximalPrimitiveCount());

	videotest::WarningCount log;
	EXPECT_EQ(0, driver->addShaderMaterial("v", "p"));
	EXPECT_TRUE(log.contains("Error: CCommonGLDriver::addShaderMaterial() not supported.", ELL_INFORMATION));
	EXPECT_EQ(0, driver->addHighLevelShaderMaterial("v", "p"));
	EXPECT_EQ(nullptr, driver->getGPUProgrammingServices());
	EXPECT_TRUE(log.contains("Error: CCommonGLDriver::getGPUProgrammingServices() not supported.", ELL_INFORMATION));

	// Too many primitives for one draw are refused with the reason.
	std::vector<video::S3DVertex> two(3);
	// Indices for one triangle more than the limit of 65535. The array really has that length, so
	// the count passed below matches its data.
	std::vector<unsigned short> indices(3 * 65536, 0);
	rec.clearCalls();
	driver->drawVertexPrimitiveList(two.data(), indices.data(), 0, 3, 65536, video::EVT_STANDARD, scene::EPT_TRIANGLES,
	                                video::EIT_16BIT, nullptr);
	EXPECT_EQ(0u, calls("glDrawElements"));
	EXPECT_TRUE(log.contains("Could not draw triangles, too many primitives(65536), maxium is 65535.", ELL_ERROR));

	// A 3D line flushes the batch first; a 2D line does not.
	driver->setOption(video::EVDO_BATCHING, true);
	driver->beginScene();
	videotest::VertexMeshBuffer* small = grid(2);
	driver->drawMeshBuffer(small);
	rec.clearCalls();
	driver->draw3DLine(core::vector3df(0, 0, 0), core::vector3df(1, 1, 1), SColor(255, 1, 2, 3));
	// The waiting mesh goes out through glDrawElements and the line through glDrawArrays. Drawing
	// the batch first keeps the order in which the two were asked for.
	ASSERT_EQ(1u, calls("glDrawElements"));
	ASSERT_EQ(1u, calls("glDrawArrays"));
	EXPECT_EQ(GL_LINES, rec.last("glDrawArrays")->i(0));
	// SColor takes alpha first, while glColor4ub takes it last.
	EXPECT_EQ((std::vector<int64_t>{1, 2, 3, 255}),
	          (std::vector<int64_t>{rec.last("glColor4ub")->i(0), rec.last("glColor4ub")->i(1),
	                                rec.last("glColor4ub")->i(2), rec.last("glColor4ub")->i(3)}));
	driver->drawMeshBuffer(small);
	// Cleared after the mesh has joined the batch, so the single draw counted below comes from
	// switching the option.
	rec.clearCalls();
	// Switching batching off draws what waits.
	driver->setOption(video::EVDO_BATCHING, false);
	EXPECT_EQ(1u, calls("glDrawElements"));
	small->drop();

	// The post-effect pass: a manager of its own, cleared colour and depth at its start.
	EXPECT_EQ(nullptr, driver->getPostProcess());
	driver->beginPostProcess(); // nothing without a manager
	driver->createPostProcess();
	// Asked for twice on purpose: one destroyPostProcess further down must still leave no manager
	// behind.
	driver->createPostProcess();
	ASSERT_NE(nullptr, driver->getPostProcess());
	rec.clearCalls();
	driver->beginPostProcess();
	ASSERT_EQ(1u, calls("glClear"));
	EXPECT_EQ(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, rec.last("glClear")->i(0));
	driver->endPostProcess();
	driver->destroyPostProcess();
	EXPECT_EQ(nullptr, driver->getPostProcess());
	driver->endScene();
}

// GL fills a render target from the bottom up. The driver corrects this with the texture matrix,
// so meshes keep their ordinary coordinates.
TEST_F(GLStateCache, UpsideDownTexturesAreFlippedByTheirTextureMatrix)
{
	start(Recorded);
	video::ITexture* target = driver->addRenderTargetTexture(core::dimension2d<int>(16, 16), "flipped");
	ASSERT_NE(0u, target->getFlags() & video::ETF_UPSIDE_DOWN);
	video::SMaterial material;
	material.setFlag(video::EMF_LIGHTING, false);
	material.setTexture(0, target);
	driver->setMaterial(material);
	videotest::VertexMeshBuffer* mb = grid(5);
	driver->drawMeshBuffer(mb);
	// v becomes 1 - v.
	const std::vector<float> m = rec.matrix(GL_TEXTURE, 0);
	ASSERT_EQ(16u, m.size());
	EXPECT_EQ(1.0f, m[0]);
	EXPECT_EQ(-1.0f, m[5]);
	EXPECT_EQ(1.0f, m[13]);

	// An ordinary texture with the identity: the identity.
	material.setTexture(0, texture("plain"));
	// The flip must not outlast its texture. Without a new matrix the ordinary texture would be
	// drawn upside down.
	driver->setMaterial(material);
	driver->drawMeshBuffer(mb);
	const std::vector<float> identity = rec.matrix(GL_TEXTURE, 0);
	EXPECT_EQ(1.0f, identity[5]);
	EXPECT_EQ(0.0f, identity[13]);
	mb->drop();
}

} // namespace

namespace
{

// A driver made on a context where an earlier one left arrays on starts from
// positions only, as its own bookkeeping assumes; otherwise a later draw without
// texture coordinates or colours reads the stale arrays past its vertices.
TEST_F(GLStateCache, ANewDriverTurnsOffArraysLeftOnInItsContext)
{
	start(Recorded);
	// These calls go straight to GL, past the driver, whose records therefore know nothing of the
	// arrays now on.
	glEnableClientState_1(GL_NORMAL_ARRAY);
	glEnableClientState_1(GL_COLOR_ARRAY);
	for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
		// The texture coordinate array is switched for the client unit chosen here, so each unit
		// needs its own call.
		glClientActiveTexture_1(unit);
		glEnableClientState_1(GL_TEXTURE_COORD_ARRAY);
	}
	// Only the driver and its file system are replaced; the recorder keeps the GL state left
	// above. Both members are set again, so TearDown finds the new objects.
	driver->drop();
	driver = nullptr;
	Files->drop();
	Files = new videotest::MemoryFileSystem();
	// Created through the factory itself instead of start, with the same 800x480 screen, and cast
	// to the type the fixture holds.
	driver = static_cast<video::COpenGLESDriver*>(
	    video::createOpenGLES1Driver(core::dimension2d<int>(800, 480), nullptr, 16, false, Files, false, false));
	ASSERT_NE(driver, nullptr);
	EXPECT_TRUE(rec.isClientStateEnabled(GL_VERTEX_ARRAY));
	EXPECT_FALSE(rec.isClientStateEnabled(GL_NORMAL_ARRAY));
	EXPECT_FALSE(rec.isClientStateEnabled(GL_COLOR_ARRAY));
	// Checked for both units, since turning the array off only for the client unit in use would
	// leave the other one on.
	EXPECT_FALSE(rec.isClientStateEnabled(GL_TEXTURE_COORD_ARRAY, 0));
	EXPECT_FALSE(rec.isClientStateEnabled(GL_TEXTURE_COORD_ARRAY, 1));
}

} // namespace
