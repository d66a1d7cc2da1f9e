/*
 * Exercises the null video driver: its fixed answers, the state it does keep, and the work it does
 * itself on images, materials, colour keys, normal maps, outlines and clipping. Some tests take a
 * plain driver from createNullDriver through a small holder. Others use a TextureDriver or one of
 * two subclasses defined here, which record the draw calls reaching the virtual functions or
 * supply hardware buffer links, so that base class logic can be seen from outside. Objects are
 * reference counted: a test drops what it created, and objects handed to a driver live on through
 * the driver's own reference. Log messages are checked through a WarningCount that is created just
 * before the calls it should observe.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../io/IoTestSupport.h"
#include "ImageTestSupport.h"
#include "LibEffects/Manager.h"
#include "VideoTestSupport.h"
#include "io/CFileSystem.h"
#include "io/IAttributes.h"
#include "io/IWriteFile.h"
#include "osp/HostControl.h"
#include "video/CFPSCounter.h"
#include "video/CVideoModeList.h"
#include "video/IGPUProgrammingServices.h"
#include "video/IImageWriter.h"
#include "video/SDummyTexture.h"
#include "video/SLight.h"

using namespace engine;
using namespace engine::video;
using namespace videotest;

namespace
{

// The null driver made as the device makes it, dropped at the end of a test.
struct NullDriver
{
	// The size given here is what the later checks of screen size, render target size and view
	// port compare against, so changing it means changing those expectations too.
	NullDriver() : P(createNullDriver(nullptr, core::dimension2d<int>(800, 480))) {}
	~NullDriver() { P->drop(); }
	IVideoDriver* operator->() const { return P; }
	IVideoDriver* P;
};

// Records the lines a driver draws, and answers a chosen 3D orientation.
class RecordingDriver : public TextureDriver
{
public:
	void draw3DLine(const core::vector3df& start, const core::vector3df& end, SColor color) override
	{
		Lines3D.push_back({start, end});
		LastColor = color;
	}
	void draw2DLine(const core::position2d<int>& start, const core::position2d<int>& end, SColor color) override
	{
		Lines2D.push_back({start, end});
		LastColor = color;
	}
	// Overriding one overload hides the base class's others of the same name. The using
	// declarations further down bring them back, and the tests need that because they call the
	// short forms and check what arrives here.
	void draw2DImage(const ITexture* texture, const core::position2d<int>& destPos, const core::rect<int>& sourceRect,
	                 const core::rect<int>* clipRect, SColor color, bool useAlpha) override
	{
		ImageSource = sourceRect;
		ImageAt = destPos;
		// Just the pointer is kept, not the rectangle behind it. It may be compared with null
		// after the call, but the rectangle may no longer exist by then.
		ImageClip = clipRect;
		LastColor = color;
		ImageAlpha = useAlpha;
		++Images;
		(void)texture;
	}
	void draw2DRectangle(const core::rect<int>& pos, SColor c1, SColor c2, SColor c3, SColor c4,
	                     const core::rect<int>* clip) override
	{
		// Keeping the four corner colours apart lets a test see that a single colour was passed on
		// to each corner.
		Corners = {c1, c2, c3, c4};
		RectangleAt = pos;
		(void)clip;
	}
	// Answering from a public member lets a test choose the orientation that the base class's
	// coordinate conversions work with.
	E_ORTHO_ORIENTATION getOrientation3D() const override { return Orientation; }
	// These accessors open up state of the base class that tests could not otherwise reach.
	unsigned options() const { return DriverOptions; }
	SColor fogColor() const { return FogColor; }
	bool linearFog() const { return LinearFog; }
	float fogDensity() const { return FogDensity; }

	using CNullDriver::draw2DImage;
	using CNullDriver::draw2DRectangle;

	std::vector<std::pair<core::vector3df, core::vector3df>> Lines3D;
	std::vector<std::pair<core::position2d<int>, core::position2d<int>>> Lines2D;
	SColor LastColor;
	core::rect<int> ImageSource;
	core::position2d<int> ImageAt;
	const core::rect<int>* ImageClip = nullptr;
	// Starts as true so that a false found after a draw must have come from the call and not from
	// the initial value.
	bool ImageAlpha = true;
	int Images = 0;
	std::vector<SColor> Corners;
	core::rect<int> RectangleAt;
	E_ORTHO_ORIENTATION Orientation = EOO_0;
};

// Makes a link for every mesh buffer that asks for one, as a device driver would.
class LinkingDriver : public TextureDriver
{
public:
	// The link has to be registered with addHardwareBufferLink as well as returned: the base class
	// ages and removes links through its own list, which linkCount reads. Nothing in this class
	// deletes a link.
	SHWBufferLink* createHardwareBuffer(const scene::IMeshBuffer* meshBuffer) override
	{
		SHWBufferLink* link = new SHWBufferLink(meshBuffer);
		addHardwareBufferLink(link);
		return link;
	}
	void drawHardwareBuffer(SHWBufferLink* link) override
	{
		// Using a link resets its age. Without this line a buffer drawn in each frame would still
		// grow old and lose its link.
		link->LastUsed = 0;
		++HardwareDraws;
	}
	unsigned linkCount() const { return HWBufferLinks.size(); }
	int HardwareDraws = 0;
};

} // namespace

// Separates setters that have an effect from those that have none. The clear colour and the 3D
// orientation keep their defaults after being set, while the maximum texture size and the ambient
// light return the new value.
TEST(NullDriver, AnswersEveryQueryWithItsDefaults)
{
	NullDriver d;
	EXPECT_EQ(EDT_NULL, d->getDriverType());
	EXPECT_EQ(std::u16string(u"Engine NullDevice"), std::u16string(d->getName()));
	EXPECT_EQ(ECF_R5G6B5, d->getColorFormat());
	EXPECT_EQ(0xFFFFFFFFu, d->getMaximalPrimitiveCount());
	EXPECT_STREQ("Not available on this driver.", d->getVendorInfo().c_str());
	EXPECT_FALSE(d->checkDriverReset());
	EXPECT_EQ(SColor(0, 0, 0, 0), d->getClearColor());
	d->setClearColor(SColor(255, 1, 2, 3));
	EXPECT_EQ(SColor(0, 0, 0, 0), d->getClearColor());
	EXPECT_EQ(1.0f, d->getClearDepth());
	EXPECT_EQ(0, d->getClearStencil());
	EXPECT_EQ(core::dimension2d<int>(800, 480), d->getScreenSize());
	EXPECT_EQ(core::dimension2d<int>(800, 480), d->getCurrentRenderTargetSize());
	EXPECT_EQ(core::rect<int>(0, 0, 800, 480), d->getViewPort());
	EXPECT_TRUE(d->getTransform(ETS_PROJECTION).isIdentity());
	EXPECT_EQ(EOO_0, d->getOrthoOrientation());
	d->setOrientation3D(EOO_90);
	EXPECT_EQ(EOO_0, d->getOrientation3D());
	EXPECT_EQ(core::dimension2d<int>(0, 0), d->getMaxTextureSize());
	d->setMaxTextureSize(core::dimension2d<int>(512, 256));
	EXPECT_EQ(core::dimension2d<int>(512, 256), d->getMaxTextureSize());
	EXPECT_EQ(SColorf(0, 0, 0, 1), d->getAmbientLight());
	d->setAmbientLight(SColorf(0.5f, 0.25f, 0, 1));
	EXPECT_EQ(SColorf(0.5f, 0.25f, 0, 1), d->getAmbientLight());
	EXPECT_EQ(0u, d->getMaximalDynamicLightAmount());
	EXPECT_EQ(nullptr, d->getGPUProgrammingServices());
	EXPECT_NE(nullptr, d->getMeshManipulator());
	EXPECT_EQ(nullptr, d->createScreenShot());
	EXPECT_EQ(nullptr, d->getPostProcess());
	// Creating a post process leaves the pointer null here, so callers must be ready for null even
	// after asking for one.
	d->createPostProcess();
	EXPECT_EQ(nullptr, d->getPostProcess());
	EXPECT_EQ(nullptr, d->createBinding());
	EXPECT_FALSE(d->setClipPlane(0, core::plane3df(), true));
	EXPECT_FALSE(d->setRenderTarget(nullptr));
	EXPECT_FALSE(d->queryFeature(EVDF_MULTITEXTURE));
	EXPECT_TRUE(d->swapBuffers(3));
	EXPECT_TRUE(d->beginScene2D());
	EXPECT_TRUE(d->endScene2D());
	const SExposedVideoData& exposed = d->getExposedVideoData();
	EXPECT_EQ(nullptr, exposed.Display);
	EXPECT_EQ(nullptr, exposed.Surface);
	EXPECT_EQ(nullptr, exposed.Context);
	EXPECT_EQ(nullptr, d->addRenderTargetTexture(core::dimension2d<int>(8, 8)));
	EXPECT_EQ(nullptr, d->createDeviceDependentNativeTexture("n", 1, 1, 0, nullptr));
	alignas(16) unsigned char arraysStorage[256] = {}; // the description's layout is the GL driver's
	EXPECT_EQ(8u, d->getProcessBuffer(0, 4, 1, EPBT_TEMPORARY,
	                                  reinterpret_cast<S3DVertexComponentArrays&>(arraysStorage), nullptr, true));
	EXPECT_EQ(8u, d->getProcessBuffer(1, EPBT_TEMPORARY, nullptr, true));

	// Created this late so that it observes just the deprecated call below, which logs a message
	// at information level and returns null.
	WarningCount log;
	EXPECT_EQ(nullptr, d->createRenderTargetTexture(core::dimension2d<int>(8, 8), "rt"));
	EXPECT_TRUE(
	    log.contains("createRenderTargetTexture is deprecated, use addRenderTargetTexture istead", ELL_INFORMATION));
}

// The counter publishes new figures when a frame arrives at least 1500 ms after the window began;
// until then it repeats the old ones, starting from 60. The figures of the latest frame, such as
// its primitives and draw calls, are available at once.
TEST(NullDriver, FramesPerSecondAreMeasuredOverWindowsOfOneAndAHalfSeconds)
{
	CFPSCounter counter;
	EXPECT_EQ(60, counter.getFPS());
	for (unsigned t = 0; t < 1500; t += 10)
		counter.registerFrame(t, 100, 3, 1, 2);
	EXPECT_EQ(60, counter.getFPS()); // 150 frames, but the window is still open at 1490 ms
	EXPECT_EQ(0u, counter.getPrimitiveAverage());
	counter.registerFrame(1500, 100, 3, 1, 2);
	EXPECT_EQ(101, counter.getFPS()); // ceiling(151 * 1000 / 1500)
	// The primitive average is rounded up like the frame rate: 151 frames of 100 primitives make
	// 15100, and 15100 * 1000 / 1500 = 10066.67 becomes 10067.
	EXPECT_EQ(10067u, counter.getPrimitiveAverage());
	EXPECT_EQ(15100u, counter.getPrimitiveTotal());
	counter.registerFrame(2000, 7, 5, 4, 3);
	EXPECT_EQ(101, counter.getFPS());
	EXPECT_EQ(7u, counter.getPrimitive());
	EXPECT_EQ(5u, counter.getDrawCalls());
	EXPECT_EQ(4u, counter.getDrawCalls2D());
	EXPECT_EQ(3u, counter.getTextureBindings());
	// This frame closes the window opened at 1500 ms. It holds the frames at 2000 and 3000, and 2
	// * 1000 / 1500 = 1.33 is rounded up to 2.
	counter.registerFrame(3000, 7, 5, 4, 3);
	EXPECT_EQ(2, counter.getFPS()); // two frames in 1500 ms
}

TEST(NullDriver, FrameCountsComeFromTheDrawsOfTheLastFrame)
{
	NullDriver d;
	VertexMeshBuffer* mesh = new VertexMeshBuffer();
	mesh->Vertices.resize(4);
	// Six indices make two triangles, which is what this buffer adds to the primitive count for
	// each draw.
	mesh->Indices = {0, 1, 2, 2, 1, 3};
	d->beginScene();
	d->drawVertexPrimitiveList(nullptr, nullptr, 0, 3, 7, EVT_STANDARD, scene::EPT_TRIANGLES, EIT_16BIT, nullptr);
	d->drawMeshBuffer(mesh);
	// A null buffer is accepted and counts neither as a draw call nor as primitives.
	d->drawMeshBuffer(nullptr);
	d->endScene();
	// Seven primitives from the direct call and two from the mesh buffer. The counts are read
	// after endScene, which hands the frame's figures to the counter.
	EXPECT_EQ(9u, d->getPrimitiveCountDrawn(0));
	EXPECT_EQ(2u, d->getDrawCallCount());
	EXPECT_EQ(0u, d->getDrawCall2DCount());
	d->beginScene();
	d->drawMeshBuffer(mesh);
	d->endScene();
	EXPECT_EQ(2u, d->getPrimitiveCountDrawn(0));
	// Argument 0 asks for the last frame, 2 for the running total: 9 from the first frame and 2
	// from the second. The draw call count, by contrast, starts again with each frame.
	EXPECT_EQ(11u, d->getPrimitiveCountDrawn(2));
	EXPECT_EQ(1u, d->getDrawCallCount());
	mesh->drop();
}

// A new driver starts with 18, that is 16 | 2. Setting a bit of the texture group first clears the
// group's old choice: setting 4 removes the 2 and leaves 16 | 4 = 20. Clearing touches just the
// bits that were named.
TEST(NullDriver, OptionsOfTheTextureGroupExcludeEachOther)
{
	struct Case
	{
		unsigned bits;
		bool on;
		unsigned expected;
	};
	const Case cases[] = {
	    {4, true, 20},     // the 2 of the group goes
	    {1 | 8, true, 25}, // both land
	    {128, true, 146},  // outside the group: added
	    {2, false, 16},    {16 | 2, false, 0}, {64, false, 18},
	};
	for (const Case& c : cases) {
		// A fresh driver for each case, because the expected values are worked out from the
		// initial 18 and options would otherwise carry over.
		RecordingDriver* d = new RecordingDriver();
		EXPECT_EQ(18u, d->options());
		d->setOption(c.bits, c.on);
		EXPECT_EQ(c.expected, d->options()) << c.bits << " " << c.on;
		d->drop();
	}
	NullDriver d;
	// One matching bit is enough: 16 is set and 1 is not, yet the answer is true. With 1 | 4
	// neither bit is set, so it is false.
	EXPECT_TRUE(d->getOption(16 | 1));
	EXPECT_FALSE(d->getOption(1 | 4));
}

// A renderer's index is its material type, so the order of registration matters: 27 are built in
// at 0 to 26, and the first added one gets 27. Asking for an index past the end gives null.
TEST(NullDriver, MaterialRendererRegistry)
{
	NullDriver d;
	ASSERT_EQ(27u, d->getMaterialRendererCount());
	EXPECT_STREQ("solid", d->getMaterialRendererName(0));
	EXPECT_STREQ("trans_alphach", d->getMaterialRendererName(14));
	EXPECT_STREQ("2d_alpha", d->getMaterialRendererName(26));
	EXPECT_EQ(nullptr, d->getMaterialRendererName(27));
	EXPECT_EQ(nullptr, d->getMaterialRenderer(27));
	ASSERT_NE(nullptr, d->getMaterialRenderer(3));
	EXPECT_EQ(0u, d->getMaterialRenderer(3)->getVertexAttributeMask());
	EXPECT_FALSE(d->getMaterialRenderer(14)->isTransparent());
	EXPECT_EQ(1, d->getMaterialRenderer(3)->getReferenceCount()); // the registry holds the only one

	EXPECT_EQ(-1, d->addMaterialRenderer(nullptr, "none"));
	CNullMaterialRenderer* mine = new CNullMaterialRenderer();
	// A renderer added without a name is stored with an empty one, so looking up its name gives an
	// empty string and not null. The registry takes its own reference, hence the count of 2 until
	// the test drops its share.
	EXPECT_EQ(27, d->addMaterialRenderer(mine, nullptr));
	EXPECT_STREQ("", d->getMaterialRendererName(27));
	EXPECT_EQ(2, mine->getReferenceCount());
	mine->drop();
	// Names of built-in renderers are fixed, since materials are saved and restored by them; the
	// request is ignored. An added renderer can be renamed, and indexes outside the registry do
	// nothing.
	d->setMaterialRendererName(5, "x");
	EXPECT_STREQ("lightmap_m2", d->getMaterialRendererName(5));
	d->setMaterialRendererName(27, "terrain");
	EXPECT_STREQ("terrain", d->getMaterialRendererName(27));
	d->setMaterialRendererName(28, "nothing there");
	d->setMaterialRendererName(-1, "nothing there");
}

// A material goes to an attribute list and back without a loss that its comparison would notice.
// The type travels as the renderer's name and is looked up again on the way back, while a texture
// travels as a counted pointer.
TEST(NullDriver, MaterialsToAttributesAndBack)
{
	TextureDriver* d = new TextureDriver();
	ImageTexture* texture = nullptr;
	{
		IImage* image = d->createImage(ECF_A8R8G8B8, core::dimension2d<int>(2, 2));
		ITexture* made = d->addTexture("wall.tga", image);
		// The test gives up its reference as soon as the texture exists; the raw texture pointer
		// kept afterwards stays valid because the driver's texture list owns it.
		image->drop();
		texture = static_cast<ImageTexture*>(made);
	}
	SMaterial m;
	m.setMaterialType(EMT_TRANSPARENT_ALPHA_CHANNEL);
	m.setTexture(1, texture);
	m.setFlag(EMF_WIREFRAME, true);
	m.setFlag(EMF_LIGHTING, false);
	m.setZBufferFunc(ECFN_GREATER);
	m.setShininess(12.5f);
	m.setMaterialTypeParam(0, 0.25f);
	m.setMaterialTypeParam(1, 0.75f);
	m.EmissiveColor = SColor(1, 2, 3, 4);
	m.DiffuseColor = SColor(5, 6, 7, 8);

	io::IAttributes* a = d->createAttributesFromMaterial(m);
	// The position of each attribute is part of what is checked, not just its presence, so a newly
	// written attribute must be added at the matching place here.
	const char* const order[] = {"Type",      "Ambient",         "Diffuse",         "Emissive",
	                             "Specular",  "Shininess",       "Param1",          "Param2",
	                             "Texture1",  "Texture2",        "Texture3",        "Texture4",
	                             "Wireframe", "GouraudShading",  "Lighting",        "ZWriteEnable",
	                             "ZBuffer",   "ZBufferFunc",     "BackfaceCulling", "FrontfaceCulling",
	                             "FogEnable", "NormalizeNormals"};
	ASSERT_EQ(22, a->getAttributeCount());
	for (int i = 0; i < 22; ++i)
		EXPECT_STREQ(order[i], a->getAttributeName(i)) << i;
	EXPECT_STREQ("trans_alphach", a->getAttributeAsEnumeration("Type"));
	// Attribute names count from one and texture slots from zero, so slot 1 appears as Texture2.
	// The parameters follow the same pattern: index 1 becomes Param2.
	EXPECT_EQ(texture, a->getAttributeAsTexture("Texture2"));
	EXPECT_EQ(nullptr, a->getAttributeAsTexture("Texture1"));
	EXPECT_TRUE(a->getAttributeAsBool("Wireframe"));
	EXPECT_FALSE(a->getAttributeAsBool("Lighting"));
	EXPECT_EQ(4, a->getAttributeAsInt("ZBufferFunc"));
	EXPECT_EQ(0.75f, a->getAttributeAsFloat("Param2"));

	SMaterial back;
	d->fillMaterialStructureFromAttributes(back, a);
	EXPECT_EQ(14u, back.MaterialType);
	EXPECT_FALSE(back != m);
	EXPECT_EQ(texture, back.getTexture(1));
	EXPECT_EQ(4, texture->getReferenceCount()); // the manager's, the attribute's, m's and back's

	// A type name no renderer has gives solid; so does a name in other case.
	a->setAttribute("Type", "TRANS_ALPHACH", sBuiltInMaterialTypeNames);
	d->fillMaterialStructureFromAttributes(back, a);
	EXPECT_EQ(0u, back.MaterialType);
	a->drop();
	// Both materials live until the end of the function. Clearing their slots here releases the
	// texture before the driver goes, so their references do not outlast it.
	m.setTexture(1, nullptr);
	back.setTexture(1, nullptr);
	d->drop();
}

// Lights are kept in the order they were added, and an index past the last gives null instead of a
// light. Fog settings are read through the recording driver's accessors.
TEST(NullDriver, LightsAndFogAreKept)
{
	RecordingDriver* d = new RecordingDriver();
	SLight light;
	light.Radius = 7.0f;
	d->addDynamicLight(light);
	d->addDynamicLight(SLight());
	EXPECT_EQ(2u, d->getDynamicLightCount());
	ASSERT_NE(nullptr, d->getDynamicLight(0));
	EXPECT_EQ(7.0f, d->getDynamicLight(0)->Radius);
	EXPECT_EQ(nullptr, d->getDynamicLight(2));
	d->deleteAllDynamicLights();
	EXPECT_EQ(0u, d->getDynamicLightCount());

	EXPECT_EQ(SColor(0, 255, 255, 255), d->fogColor());
	EXPECT_TRUE(d->linearFog());
	d->setFog(SColor(255, 10, 20, 30), false, 1.0f, 2.0f, 0.5f, true, true);
	EXPECT_EQ(SColor(255, 10, 20, 30), d->fogColor());
	EXPECT_FALSE(d->linearFog());
	EXPECT_EQ(0.5f, d->fogDensity());
	d->drop();
}

TEST(NullDriver, OutlinesAreDrawnAsLines)
{
	RecordingDriver* d = new RecordingDriver();
	const core::triangle3df triangle(core::vector3df(0, 0, 0), core::vector3df(1, 0, 0), core::vector3df(0, 1, 0));
	d->draw3DTriangle(triangle, SColor(255, 1, 2, 3));
	// The three lines form a closed loop: the second starts at corner B and the third ends at
	// corner A, where the first began.
	ASSERT_EQ(3u, d->Lines3D.size());
	EXPECT_EQ(triangle.CornerA, d->Lines3D[0].first);
	EXPECT_EQ(triangle.CornerB, d->Lines3D[1].first);
	EXPECT_EQ(triangle.CornerA, d->Lines3D[2].second);

	d->Lines3D.clear();
	d->draw3DBox(core::aabbox3df(core::vector3df(-1, -2, -3), core::vector3df(1, 2, 3)));
	ASSERT_EQ(12u, d->Lines3D.size());
	for (const auto& line : d->Lines3D) { // every edge runs along exactly one axis
		const core::vector3df diff = line.second - line.first;
		const int axes = (diff.X != 0) + (diff.Y != 0) + (diff.Z != 0);
		EXPECT_EQ(1, axes);
	}

	// A square of radius 10: x from the sine, y from the cosine of 0, 90, 180
	// and 270 degrees; each point joined to the one before, the last to the first.
	d->draw2DPolygon(core::position2d<int>(100, 50), 10.0f, SColor(255, 9, 9, 9), 4);
	ASSERT_EQ(4u, d->Lines2D.size());
	EXPECT_EQ(core::position2d<int>(110, 50), d->Lines2D[0].first);
	EXPECT_EQ(core::position2d<int>(100, 60), d->Lines2D[0].second);
	EXPECT_EQ(core::position2d<int>(100, 40), d->Lines2D[1].first); // sin(pi) * 10 cut toward zero
	EXPECT_EQ(core::position2d<int>(90, 50), d->Lines2D[2].first);
	EXPECT_EQ(core::position2d<int>(90, 50), d->Lines2D[3].first);
	EXPECT_EQ(core::position2d<int>(100, 60), d->Lines2D[3].second);
	EXPECT_EQ(SColor(255, 9, 9, 9), d->LastColor);
	d->Lines2D.clear();
	// One vertex cannot form an outline, so nothing is drawn, not even a single point.
	d->draw2DPolygon(core::position2d<int>(0, 0), 5.0f, SColor(), 1);
	EXPECT_TRUE(d->Lines2D.empty());
	d->drop();
}

TEST(NullDriver, WholeImagesAndPlainRectanglesUseTheGeneralForms)
{
	RecordingDriver* d = new RecordingDriver();
	// A null texture is dropped before the general form is reached, so the counter stays at zero.
	d->draw2DImage(nullptr, core::position2d<int>(1, 2));
	EXPECT_EQ(0, d->Images);
	SDummyTexture texture("t", core::dimension2d<int>(30, 20));
	d->draw2DImage(&texture, core::position2d<int>(1, 2));
	EXPECT_EQ(1, d->Images);
	// The short form fills in the rest: the whole texture as source, no clip rectangle, opaque
	// white and no alpha blending.
	EXPECT_EQ(core::rect<int>(0, 0, 30, 20), d->ImageSource);
	EXPECT_EQ(core::position2d<int>(1, 2), d->ImageAt);
	EXPECT_EQ(nullptr, d->ImageClip);
	EXPECT_EQ(SColor(255, 255, 255, 255), d->LastColor);
	EXPECT_FALSE(d->ImageAlpha);

	d->draw2DRectangle(SColor(255, 4, 5, 6), core::rect<int>(1, 2, 3, 4));
	ASSERT_EQ(4u, d->Corners.size());
	for (const SColor& c : d->Corners)
		EXPECT_EQ(SColor(255, 4, 5, 6), c);
	d->drop();
}

TEST(NullDriver, ClippingCutsTextureCoordinatesInProportion)
{
	core::rect<int> dst(0, 0, 100, 50);
	core::rect<float> tc(0.0f, 0.0f, 1.0f, 1.0f);
	// The clip rectangle removes 50 of the 100 columns on the left, so the left texture coordinate
	// moves from 0 to 0.5. Both rectangles are changed in place.
	EXPECT_TRUE(CNullDriver::clip(dst, tc, core::rect<int>(50, 0, 800, 480)));
	EXPECT_EQ(core::rect<int>(50, 0, 100, 50), dst);
	EXPECT_FLOAT_EQ(0.5f, tc.TopLeft.X);
	EXPECT_FLOAT_EQ(1.0f, tc.BottomRight.X);

	dst = core::rect<int>(0, 0, 100, 100);
	tc = core::rect<float>(0.0f, 0.0f, 1.0f, 1.0f);
	// The right and bottom edges go first: 40 of 100 columns leave 0.6 and 20 of 100 rows leave
	// 0.8. The left cut then takes 10 of the remaining 60 columns from a span of 0.6, which gives
	// 0.1.
	EXPECT_TRUE(CNullDriver::clip(dst, tc, core::rect<int>(10, 20, 60, 80)));
	EXPECT_EQ(core::rect<int>(10, 20, 60, 80), dst);
	EXPECT_FLOAT_EQ(0.6f, tc.BottomRight.X);
	EXPECT_FLOAT_EQ(0.8f, tc.BottomRight.Y);
	// The left cut is measured on the already shortened width.
	EXPECT_FLOAT_EQ(0.6f * (10.0f / 60.0f), tc.TopLeft.X);

	dst = core::rect<int>(0, 0, 10, 10);
	// The rectangles do not overlap, and false tells the caller that there is nothing left to
	// draw.
	EXPECT_FALSE(CNullDriver::clip(dst, tc, core::rect<int>(20, 20, 30, 30)));
}

TEST(NullDriver, OrientationTransforms)
{
	RecordingDriver* d = new RecordingDriver();
	// Projection of orientations 1 and 3: m[5] becomes sy^2 / sx and m[0] sy.
	for (E_ORTHO_ORIENTATION o : {EOO_90, EOO_270}) {
		// With sx = 0.75 and sy = 1.25 the expected m[5] is 1.5625 / 0.75, about 2.083. Both
		// values are derived from the original pair, so the scale of one axis must not be
		// overwritten before the other has been computed.
		float m[16] = {0.75f, 0, 0, 0, 0, 1.25f, 0, 0, 0, 0, 1, 1, 0, 0, -1, 0};
		d->Orientation3DProjectionTransform(m, o);
		EXPECT_NEAR(1.25f * 1.25f / 0.75f, m[5], 1e-5f);
		EXPECT_NEAR(1.25f, m[0], 1e-5f);
	}
	float unchanged[16] = {0.75f, 0, 0, 0, 0, 1.25f};
	// A half turn keeps width and height in their roles, so the projection scale stays as it is.
	d->Orientation3DProjectionTransform(unchanged, EOO_180);
	EXPECT_EQ(0.75f, unchanged[0]);

	struct ViewCase
	{
		E_ORTHO_ORIENTATION o;
		float row0[4];
	};
	// The turn mixes the first two entries of a row and leaves the other two alone. For EOO_90 the
	// pair (1, 2) becomes (-2, 1), for EOO_180 both change sign, and for EOO_270 it becomes (2,
	// -1).
	const ViewCase views[] = {
	    {EOO_0, {1, 2, 3, 4}},
	    {EOO_90, {-2, 1, 3, 4}},
	    {EOO_180, {-1, -2, 3, 4}},
	    {EOO_270, {2, -1, 3, 4}},
	};
	for (const ViewCase& v : views) {
		float m[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
		d->Orientation3DViewTransform(m, v.o);
		for (int k = 0; k < 4; ++k)
			EXPECT_EQ(v.row0[k], m[k]) << v.o << " " << k;
	}

	// Screen to internal and back, for every orientation, on the 800 x 480 view port.
	const std::pair<int, int> internalOf1 = {30, 480 - 10};
	for (E_ORTHO_ORIENTATION o : {EOO_0, EOO_90, EOO_180, EOO_270}) {
		d->Orientation = o;
		int x = 10, y = 30;
		d->Orientation3D_ScreenPos2Internal(x, y);
		if (o == EOO_90) {
			EXPECT_EQ(internalOf1, std::make_pair(x, y));
		}
		d->Orientation3D_Internal2ScreenPos(x, y);
		EXPECT_EQ(std::make_pair(10, 30), std::make_pair(x, y)) << o;
	}
	d->drop();
}

TEST(NullDriver, ResizeMovesAViewPortThatCoveredTheScreen)
{
	NullDriver d;
	// Width and height change places here, so a view port that kept either old value would fail
	// the check.
	d->OnResize(core::dimension2d<int>(480, 800));
	EXPECT_EQ(core::rect<int>(0, 0, 480, 800), d->getViewPort());
	EXPECT_EQ(core::dimension2d<int>(480, 800), d->getScreenSize());
}

TEST(NullDriver, HardwareBufferLinksAgeAndGoAfter20000UnusedFrames)
{
	LinkingDriver* d = new LinkingDriver();
	VertexMeshBuffer* plain = new VertexMeshBuffer();
	VertexMeshBuffer* mapped = new VertexMeshBuffer();
	// The mapping hint is what makes a buffer ask for a link. The plain one has none and is drawn
	// the ordinary way, which is why two draws give one link and one hardware draw.
	mapped->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_INDEX);
	d->drawMeshBuffer(plain);
	d->drawMeshBuffer(mapped);
	EXPECT_EQ(1u, d->linkCount());
	EXPECT_EQ(1, d->HardwareDraws);
	EXPECT_EQ(2, mapped->getReferenceCount()); // the link's

	// Each endScene ages the link by one frame. At exactly 20000 it is still kept; the next frame
	// takes it over the limit, and removing it also releases the mesh buffer.
	for (int frame = 0; frame < 20000; ++frame)
		d->endScene();
	EXPECT_EQ(1u, d->linkCount());
	d->endScene(); // the 20001st frame without a draw
	EXPECT_EQ(0u, d->linkCount());
	EXPECT_EQ(1, mapped->getReferenceCount());

	d->drawMeshBuffer(mapped);
	EXPECT_EQ(1u, d->linkCount());
	// Removal works at once, without waiting for the link to age, and a later draw simply makes a
	// new link.
	d->removeHardwareBuffer(mapped);
	EXPECT_EQ(0u, d->linkCount());
	d->drawMeshBuffer(mapped);
	plain->drop();
	mapped->drop(); // the driver's link keeps it until the driver goes
	d->drop();
}

// Loading makes two passes: first over loaders that accept the file name, then over loaders that
// recognise the contents. A file whose name misleads can therefore still load, and a warning
// appears just when both passes fail.
TEST(NullDriver, ImagesFromFilesTryNamesFirstThenContents)
{
	MemoryFileSystem* fs = new MemoryFileSystem();
	const std::vector<unsigned char> png = readHostFile(imagesDir() + "/png_rgb.png");
	std::vector<unsigned char> tga = readHostFile(imagesDir() + "/tga_24.tga");
	// Guards the subtraction below: with fewer than 26 bytes the end iterator would fall before
	// the beginning. The last 26 bytes are the TGA footer, the part by which the contents can be
	// recognised.
	ASSERT_GT(tga.size(), 26u);
	const std::vector<unsigned char> tgaWithoutFooter(tga.begin(), tga.end() - 26);
	fs->add("/Home/picture.bmp", png);
	fs->add("/Home/picture.Png", png);
	fs->add("/Home/a.bmp.tga", tga);
	fs->add("/Home/plain.tga", tgaWithoutFooter);
	fs->add("/Home/plain.dat", tgaWithoutFooter);
	fs->add("/Home/noise.dat", {1, 2, 3, 4, 5, 6, 7, 8, 9});
	TextureDriver* d = new TextureDriver(fs);

	struct Case
	{
		const char* name;
		bool loads;
		int warnings;
	};
	const Case cases[] = {
	    {"/Home/picture.bmp", true, 0}, // a PNG named BMP: the second pass finds it
	    {"/Home/picture.Png", true, 0}, // not by its name, by its content
	    {"/Home/a.bmp.tga", true, 0},   // both names fit: BMP first, then TGA
	    {"/Home/plain.tga", true, 0},   // no footer: by its name only
	    {"/Home/plain.dat", false, 1},  {"/Home/noise.dat", false, 1}, {"/Home/absent.png", false, 1},
	};
	for (const Case& c : cases) {
		// A new counter for each name keeps the warnings of one case out of the next.
		WarningCount warnings;
		IImage* image = d->createImageFromFile(c.name);
		EXPECT_EQ(c.loads, image != nullptr) << c.name;
		EXPECT_EQ(c.warnings, warnings.count()) << c.name << "\n" << warnings.lines();
		if (image)
			image->drop();
	}
	{
		WarningCount warnings;
		EXPECT_EQ(nullptr, d->createImageFromFile("/Home/absent.png"));
		EXPECT_TRUE(warnings.contains("Could not open file of image: /Home/absent.png", ELL_WARNING));
	}
	EXPECT_EQ(nullptr, d->createImageFromFile(static_cast<io::IReadFile*>(nullptr)));
	EXPECT_FALSE(d->writeImageToFile(nullptr, "x.png"));
	d->drop();
	fs->drop();
}

// A writer that fails halfway must not damage an existing picture. The failing writer here does
// put bytes down before it reports failure, so the old contents can survive only if they are not
// overwritten directly.
TEST(NullDriver, AnImageFileIsReplacedWholeOrLeftAsItWas)
{
	// Puts its bytes down, then says whether the format worked.
	class Writer : public IImageWriter
	{
	public:
		explicit Writer(bool succeeds) : Succeeds(succeeds) {}
		bool isAWriteableFileExtension(const char* name) const override { return std::strstr(name, ".raw") != nullptr; }
		bool writeImage(io::IWriteFile* file, IImage*, unsigned) const override
		{
			file->write("new picture", 11);
			return Succeeds;
		}
		bool Succeeds;
	};
	const iotest::ScratchDir home("NullDriverImageFiles");
	// Makes the scratch directory appear as /Home to the engine, so a file written as
	// /Home/shot.raw can be read back through its host path.
	osp::control::HeadlessRun run(home.path());
	io::CFileSystem* fs = new io::CFileSystem();
	TextureDriver* d = new TextureDriver(fs);
	IImage* image = d->createImage(ECF_A8R8G8B8, core::dimension2d<int>(2, 2));
	// Old and new text are both 11 bytes long, so the comparison depends on the contents and not
	// on the file size.
	iotest::writeHostFile(home.path() + "/shot.raw", "old picture");

	Writer* failing = new Writer(false);
	d->addExternalImageWriter(failing);
	// The driver holds its own reference to an added writer, so the test may drop its own before
	// the writer is used.
	failing->drop();
	EXPECT_FALSE(d->writeImageToFile(image, "/Home/shot.raw"));
	EXPECT_EQ("old picture", iotest::readHostFile(home.path() + "/shot.raw"));

	Writer* working = new Writer(true);
	d->addExternalImageWriter(working);
	working->drop();
	EXPECT_TRUE(d->writeImageToFile(image, "/Home/shot.raw"));
	EXPECT_EQ("new picture", iotest::readHostFile(home.path() + "/shot.raw"));
	EXPECT_FALSE(d->writeImageToFile(image, "/Home/shot.png")); // no writer knows the name

	image->drop();
	d->drop();
	fs->drop();
}

TEST(NullDriver, ImagesMadeOnRequest)
{
	NullDriver d;
	IImage* made = d->createImage(ECF_A8R8G8B8, core::dimension2d<int>(3, 2));
	ASSERT_NE(nullptr, made);
	made->setPixel(2, 1, SColor(0xFF102030u));
	IImage* converted = d->createImage(ECF_A1R5G5B5, made);
	EXPECT_EQ(core::dimension2d<int>(3, 2), converted->getDimension());
	// The part starts at (1, 1) and is two pixels wide, so the source pixel (2, 1) lands at (1, 0)
	// in it.
	IImage* part = d->createImage(made, core::position2d<int>(1, 1), core::dimension2d<int>(2, 1));
	EXPECT_EQ(SColor(0xFF102030u), part->getPixel(1, 0));
	// The source is a local variable, so the image must not try to free it.
	uint32_t pixel = 0x80FFFFFFu;
	IImage* copied = d->createImageFromData(ECF_A8R8G8B8, core::dimension2d<int>(1, 1), &pixel, false, true);
	EXPECT_EQ(SColor(0x80FFFFFFu), copied->getPixel(0, 0));
	for (IImage* image : {made, converted, part, copied})
		image->drop();
}

TEST(NullDriver, ColourKeysMakeMatchingPixelsTransparent)
{
	TextureDriver* d = new TextureDriver();
	IImage* image32 = d->createImage(ECF_A8R8G8B8, core::dimension2d<int>(2, 1));
	image32->setPixel(0, 0, SColor(0x40FF00FFu));
	image32->setPixel(1, 0, SColor(0x4000FF00u));
	ITexture* t32 = d->addTexture("t32", image32);
	d->makeColorKeyTexture(t32, SColor(0x00FF00FFu)); // the key's alpha is ignored
	// A matching pixel is cleared completely, colour included. A pixel that does not match becomes
	// fully opaque whatever its alpha was: 0x4000FF00 turns into 0xFF00FF00.
	EXPECT_EQ(SColor(0u), image32->getPixel(0, 0));
	EXPECT_EQ(SColor(0xFF00FF00u), image32->getPixel(1, 0));

	IImage* image16 = d->createImage(ECF_A1R5G5B5, core::dimension2d<int>(2, 1));
	image16->setPixel(0, 0, SColor(0x00FF0000u));
	image16->setPixel(1, 0, SColor(0x000000FFu));
	ITexture* t16 = d->addTexture("t16", image16);
	// This form reads the key from the texture before changing it. Pixel (1, 0) is blue, so it
	// clears itself, while the red pixel gets its alpha bit set.
	d->makeColorKeyTexture(t16, core::position2d<int>(1, 0)); // the key is the texture's own pixel
	EXPECT_EQ(SColor(0xFFFF0000u), image16->getPixel(0, 0));
	EXPECT_EQ(SColor(0u), image16->getPixel(1, 0));

	// A 24-bit texture is supported by neither operation; each logs an error and returns.
	IImage* image24 = d->createImage(ECF_R8G8B8, core::dimension2d<int>(1, 1));
	ITexture* t24 = d->addTexture("t24", image24);
	WarningCount log;
	d->makeColorKeyTexture(t24, SColor(0u));
	d->makeNormalMapTexture(t24, 1.0f);
	EXPECT_TRUE(log.contains("Error: Unsupported texture color format for making color key channel.", ELL_ERROR));
	EXPECT_TRUE(log.contains("Error: Unsupported texture color format for making normal map.", ELL_ERROR));
	for (IImage* image : {image32, image16, image24})
		image->drop();
	d->drop();
}

// The two depths run through separate code, so the same heights are fed to both and the results
// compared. Red and blue must agree, while green is mirrored around 128.
TEST(NullDriver, NormalMapsOfBothDepthsAgreeButForTheRowAxisSign)
{
	TextureDriver* d = new TextureDriver();
	// The same heights in both: a 32-bit texture holds them in red, a 16-bit
	// one as the mean of its channels (all equal here, multiples of 8).
	const int heights[4][4] = {{0, 8, 16, 24}, {8, 40, 80, 16}, {16, 120, 248, 8}, {0, 32, 64, 0}};
	IImage* image32 = d->createImage(ECF_A8R8G8B8, core::dimension2d<int>(4, 4));
	IImage* image16 = d->createImage(ECF_A1R5G5B5, core::dimension2d<int>(4, 4));
	for (int y = 0; y < 4; ++y)
		for (int x = 0; x < 4; ++x) {
			const unsigned h = unsigned(heights[y][x]);
			image32->setPixel(x, y, SColor(255, h, 0, 0));
			image16->setPixel(x, y, SColor(255, h, h, h));
		}
	ImageTexture* t32 = static_cast<ImageTexture*>(d->addTexture("n32", image32));
	ImageTexture* t16 = static_cast<ImageTexture*>(d->addTexture("n16", image16));
	d->makeNormalMapTexture(t32, 8.0f);
	d->makeNormalMapTexture(t16, 8.0f);
	// Each texture must be finished exactly once after its pixels were rewritten; for the 32-bit
	// one this is seen by the rebuilt mipmaps, for the 16-bit one by the unlock.
	EXPECT_EQ(1, t32->MipMapRegenerations);
	EXPECT_EQ(1, t16->Unlocks);

	int opposite = 0;
	for (int y = 0; y < 4; ++y)
		for (int x = 0; x < 4; ++x) {
			const SColor a = image32->getPixel(x, y), b = image16->getPixel(x, y);
			EXPECT_NEAR(a.R, b.R, 8) << x << "," << y; // 5 bits in the 16-bit map
			EXPECT_NEAR(a.B, b.B, 8) << x << "," << y;
			EXPECT_NEAR(int(a.G) - 128, 128 - int(b.G), 9) << x << "," << y;
			// Near 128 the mirror check would also pass for equal greens. Counting the pixels
			// where the two clearly lie on opposite sides proves that the sign really differs.
			opposite += (a.G > 132 && b.G < 124) || (a.G < 124 && b.G > 132);
			EXPECT_EQ(unsigned(heights[y][x]), a.A); // the 32-bit map keeps the height as alpha
		}
	EXPECT_GT(opposite, 0);
	image32->drop();
	image16->drop();
	d->drop();
}

// Adding a shader material gives -1, whether it comes from strings or from files. The file forms
// open their files first, so a missing one is reported by its path before the general refusal.
TEST(NullDriver, ShaderMaterialsAreRefused)
{
	MemoryFileSystem* fs = new MemoryFileSystem();
	fs->add("/Home/v.glsl", {'v', 0x0A});
	TextureDriver* d = new TextureDriver(fs);
	IGPUProgrammingServices* gpu = d;
	WarningCount log;
	EXPECT_EQ(-1, gpu->addShaderMaterial("v", "p"));
	EXPECT_TRUE(log.contains("Shader materials not implemented yet in this driver, sorry.", ELL_INFORMATION));
	EXPECT_EQ(-1, gpu->addHighLevelShaderMaterial("v", "p"));
	EXPECT_TRUE(log.contains("High level shader materials not available (yet) in this driver, sorry", ELL_INFORMATION));
	// The two refusals above are information messages, which this counter does not count as
	// warnings.
	EXPECT_EQ(0, log.count());
	EXPECT_EQ(-1, gpu->addShaderMaterialFromFiles("/Home/v.glsl", "/Home/missing.glsl"));
	EXPECT_TRUE(log.contains("Could not open pixel shader program file: /Home/missing.glsl", ELL_WARNING));
	EXPECT_EQ(-1, gpu->addHighLevelShaderMaterialFromFiles("/Home/none.glsl", nullptr));
	EXPECT_TRUE(log.contains("Could not open vertex shader program file: /Home/none.glsl", ELL_WARNING));
	// Both files exist this time, so the -1 comes from the driver's refusal and not from opening a
	// file.
	EXPECT_EQ(-1, gpu->addHighLevelShaderMaterialFromFiles("/Home/v.glsl", "/Home/v.glsl"));
	d->drop();
	fs->drop();
}

TEST(NullDriver, PostEffectManagerKeepsWhatItIsGiven)
{
	LibEffects::Manager* manager = new LibEffects::Manager();
	EXPECT_EQ(0.0f, manager->BloomFactor.a);
	manager->SetBloomFactor(0.9f);
	manager->SetBloomThreshold(0.5f);
	manager->SetColorSceneFactor(1.5f);
	// One number fills all four channels, alpha included.
	for (float v : {manager->BloomFactor.r, manager->BloomFactor.g, manager->BloomFactor.b, manager->BloomFactor.a})
		EXPECT_EQ(0.9f, v);
	EXPECT_EQ(0.5f, manager->BloomThreshold.g);
	EXPECT_EQ(1.5f, manager->ColorSceneFactor.b);
	manager->Begin();
	manager->Render();
	EXPECT_EQ(0.0f, manager->SpareColor1.r);
	delete manager;

	// Without a post process the begin, end and destroy calls must do nothing and leave the
	// pointer null.
	NullDriver d;
	d->beginPostProcess();
	d->endPostProcess();
	d->destroyPostProcess();
	EXPECT_EQ(nullptr, d->getPostProcess());
}

TEST(NullDriver, TheVideoModeListIsEmpty)
{
	CVideoModeList* modes = new CVideoModeList();
	EXPECT_EQ(0, modes->getVideoModeCount());
	// Index 0 is already past the end of an empty list, and -1 lies before it; both give zeros
	// instead of reading an entry.
	EXPECT_EQ(core::dimension2d<int>(0, 0), modes->getVideoModeResolution(0));
	EXPECT_EQ(0, modes->getVideoModeDepth(-1));
	EXPECT_EQ(core::dimension2d<int>(0, 0), modes->getDesktopResolution());
	EXPECT_EQ(0, modes->getDesktopDepth());
	modes->drop();
}
