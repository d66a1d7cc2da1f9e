/*
 * Creates whole engine devices on the null driver and checks what they provide, what they log, how
 * they pass on time and events, and what is left once they are dropped. Several results live in
 * globals, namely the Printer's logger, the resource file manager instance and the scratch heap,
 * so a test that makes a device must drop it before the next one starts. The fixture installs a
 * logger that captures lines, through which the tests read the engine's messages. The cursor
 * control and the factory are tested without a device.
 */
#include "CEngineDeviceWin32.h"
#include "CEngineFactory.h"
#include "EngineDevice.h"
#include "IEventReceiver.h"
#include "IOSOperator.h"
#include "ITimer.h"
#include "collada/CResFileManager.h"
#include "io/IFileSystem.h"
#include "os/CProcessBufferHeap.h"
#include "os/Printer.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"

#include "../os/CapturingLogger.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

using engine::EngineDevice;
using engine::SEngineCreationParameters;

class EngineDeviceTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The fixture holds the reference that comes with new and gives it back in TearDown().
		Logger = new enginetest::CapturingLogger();
		engine::os::Printer::setLogger(Logger);
	}

	void TearDown() override
	{
		// The logger is uninstalled before its reference is dropped, so the Printer does not point
		// at an object that may be gone.
		engine::os::Printer::setLogger(nullptr);
		Logger->drop();
	}

	static SEngineCreationParameters params(int driverType)
	{
		SEngineCreationParameters p;
		// The driver type is stored as a signed char, so values passed here have to fit in it;
		// negative ones such as -3 keep their sign.
		p.DriverType = static_cast<signed char>(driverType);
		p.WindowSize = engine::core::dimension2d<int>(800, 480);
		return p;
	}

	enginetest::CapturingLogger* Logger = nullptr;
};

TEST_F(EngineDeviceTest, NullDriverDeviceHasItsServices)
{
	EngineDevice* device = engine::createDeviceEx(params(0));
	ASSERT_NE(nullptr, device);

	engine::video::IVideoDriver* driver = device->getVideoDriver();
	ASSERT_NE(nullptr, driver);
	EXPECT_EQ(engine::video::EDT_NULL, driver->getDriverType());
	// The null driver opens no screen, so its size is simply the window size asked for.
	EXPECT_EQ(800, driver->getScreenSize().Width);
	EXPECT_EQ(480, driver->getScreenSize().Height);
	EXPECT_TRUE(driver->beginScene());
	EXPECT_TRUE(driver->endScene());

	ASSERT_NE(nullptr, device->getFileSystem());
	ASSERT_NE(nullptr, device->getTimer());
	ASSERT_NE(nullptr, device->getSceneManager());
	// The scene manager works with the device's own driver, and a new scene has no camera yet.
	EXPECT_EQ(driver, device->getSceneManager()->getVideoDriver());
	EXPECT_EQ(nullptr, device->getSceneManager()->getActiveCamera());
	ASSERT_NE(nullptr, device->getCursorControl());
	ASSERT_NE(nullptr, device->getOSOperator());
	EXPECT_EQ(std::u16string(), std::u16string(device->getOSOperator()->getOperationSystemVersion()));

	// These two services are absent even on a working device, so callers have to check for null.
	EXPECT_EQ(nullptr, device->getVideoModeList());
	EXPECT_EQ(nullptr, device->getGUIEnvironment());
	EXPECT_EQ(engine::video::ECF_R5G6B5, device->getColorFormat());
	EXPECT_STREQ("1.4.2", device->getVersion());
	EXPECT_FALSE(device->isFullscreen());
	EXPECT_TRUE(device->isWindowActive());
	EXPECT_FALSE(device->isWindowMinimized());
	EXPECT_EQ(Logger, device->getLogger());

	// Creating the device also sets up the global resource file manager, which refers back to that
	// device and goes away with it further down.
	ASSERT_NE(nullptr, engine::collada::CResFileManager::s_Inst);
	EXPECT_EQ(device, engine::collada::CResFileManager::s_Inst->getDevice());

	EXPECT_TRUE(Logger->contains("Engine version 1.4.2", engine::ELL_INFORMATION));
	// The default parameters carry a matching engine version, so a normal start must not log any
	// warning.
	for (const auto& line : Logger->Lines)
		EXPECT_NE(engine::ELL_WARNING, line.second) << line.first;

	// drop() returns true when the last reference went, which shows that nothing created above
	// still holds the device.
	EXPECT_TRUE(device->drop());
	EXPECT_EQ(nullptr, engine::collada::CResFileManager::s_Inst);
	// The installed logger outlives the device.
	EXPECT_EQ(Logger, engine::os::Printer::Logger);
}

TEST_F(EngineDeviceTest, DriverTypesNotBuiltGiveNoDeviceAfterTheirMessage)
{
	// Two of the types have a message of their own; the rest, negative values included, fall
	// through to the general one.
	const struct
	{
		int type;
		const char* message;
	} cases[] = {
	    {16, "DIRECT3D8 Driver was not compiled into this dll. Try another one."},
	    {24, "DIRECT3D9 Driver was not compiled into this dll. Try another one."},
	    {5, "Unable to create video driver of unknown type."},
	    {-3, "Unable to create video driver of unknown type."},
	};
	for (const auto& c : cases) {
		// Cleared for each case, since two cases expect the same text and the earlier line would
		// satisfy the later check.
		Logger->Lines.clear();
		EXPECT_EQ(nullptr, engine::createDeviceEx(params(c.type))) << c.type;
		EXPECT_TRUE(Logger->contains(c.message, engine::ELL_ERROR)) << c.type;
		// The half-made device is gone, with everything it made.
		EXPECT_EQ(nullptr, engine::collada::CResFileManager::s_Inst) << c.type;
	}
}

TEST_F(EngineDeviceTest, VersionMismatchIsOnlyAWarning)
{
	const struct
	{
		const char* version;
		const char* shown;
	} cases[] = {{"1.3", "1.3"}, {"1.4.2 ", "1.4.2 "}, {nullptr, ""}};
	// The versions are compared exactly, so a trailing space is already a mismatch. A null version
	// is also one and appears as empty text between the brackets. In each case the device is still
	// created and usable.
	for (const auto& c : cases) {
		Logger->Lines.clear();
		SEngineCreationParameters p = params(0);
		p.EngineVersion = c.version;
		EngineDevice* device = engine::createDeviceEx(p);
		ASSERT_NE(nullptr, device);
		EXPECT_NE(nullptr, device->getVideoDriver());
		const std::string warning = std::string("Warning: The library version of the engine (1.4.2) does not match "
		                                        "the version the application was compiled with (") +
		                            c.shown + "). This may cause problems.";
		EXPECT_TRUE(Logger->contains(warning, engine::ELL_WARNING)) << c.shown;
		// The device keeps its own version text.
		EXPECT_STREQ("1.4.2", static_cast<engine::CEngineDeviceWin32*>(device)->getCreationParameters().EngineVersion);
		device->drop();
	}
}

TEST_F(EngineDeviceTest, RunTicksTheEngineClock)
{
	// Gives the test control of the host clock, so time moves only through AdvanceBy(). It is
	// declared first so that it outlives the device.
	osp::control::HeadlessRun host;
	EngineDevice* device = engine::createDeviceEx(params(0));
	ASSERT_NE(nullptr, device);
	engine::ITimer* timer = device->getTimer();
	// Sets the engine time to a chosen start; later readings add the host time that has passed,
	// 1000 + 30 and then + 5.
	timer->setTime(1000);
	host.AdvanceBy(30);
	// getTime() answers the time of the last tick. All callers within a frame thus see the same
	// value until run() refreshes it.
	EXPECT_EQ(1000u, timer->getTime()); // no tick yet
	EXPECT_TRUE(device->run());
	EXPECT_EQ(1030u, timer->getTime());
	host.AdvanceBy(5);
	EXPECT_TRUE(device->run());
	EXPECT_EQ(1035u, timer->getTime());
	device->drop();
}

TEST_F(EngineDeviceTest, DeviceOwnsTheScratchHeapWhileItLives)
{
	EngineDevice* device = engine::createDeviceEx(params(0));
	ASSERT_NE(nullptr, device);
	// The dump returns the number of blocks in use on the scratch heap, so 1 proves that the
	// request was served from there and not by the general allocator.
	void* block = engine::allocProcessBuffer(100);
	EXPECT_EQ(1, engine::dumpProcessBufferAllocations(nullptr, engine::ELL_ERROR)); // from the heap
	engine::releaseProcessBuffer(block);
	EXPECT_EQ(0, engine::dumpProcessBufferAllocations(nullptr, engine::ELL_ERROR));

	// A block still in use when the device goes: the heap is kept and the block named.
	block = engine::allocProcessBuffer(100);
	// Leaves just the lines written by the drop, so that they can be counted.
	Logger->Lines.clear();
	device->drop();
	// One headline and one line for each block still in use, here a single block with its size of
	// 100.
	ASSERT_EQ(2u, Logger->Lines.size());
	EXPECT_EQ("Failed to free process buffer heap due to the following allocated blocks:", Logger->Lines[0].first);
	EXPECT_EQ(engine::ELL_ERROR, Logger->Lines[0].second);
	EXPECT_NE(std::string::npos, Logger->Lines[1].first.find(":      100"));
	EXPECT_EQ(engine::ELL_ERROR, Logger->Lines[1].second);
	// The heap outlived the device, so the block can still be returned to it. Only then can the
	// heap itself be removed, which the size of 0 does; skipping this would leave it in place for
	// the tests that follow.
	engine::releaseProcessBuffer(block);
	EXPECT_EQ(0, engine::setProcessBufferHeapSize(0));

	// Without a device, requests go to the general allocator.
	block = engine::allocProcessBuffer(100);
	// The block is in use but not counted, because it did not come from the scratch heap.
	EXPECT_EQ(0, engine::dumpProcessBufferAllocations(nullptr, engine::ELL_ERROR));
	engine::releaseProcessBuffer(block);
}

// Notes the type of each event it is given and answers with a fixed result, so a test can see what
// arrived and choose whether the event is reported as handled.
class RecordingReceiver : public engine::IEventReceiver
{
public:
	explicit RecordingReceiver(bool absorb) : Absorb(absorb) {}
	bool OnEvent(const engine::SEvent& event) override
	{
		Seen.push_back(event.EventType);
		return Absorb;
	}
	bool Absorb;
	std::vector<int> Seen;
};

TEST_F(EngineDeviceTest, EventsReachTheReceiverFirst)
{
	// Lives on the stack and is declared before the device, which is dropped before the end of the
	// test, so the device's pointer to it stays valid.
	RecordingReceiver receiver(true);
	SEngineCreationParameters p = params(0);
	p.EventReceiver = &receiver;
	EngineDevice* device = engine::createDeviceEx(p);
	ASSERT_NE(nullptr, device);
	EXPECT_EQ(&receiver, device->getEventReceiver());

	engine::SEvent event{};
	event.EventType = engine::EET_KEY_INPUT_EVENT;
	device->postEventFromUser(event);
	// The event has arrived by the time postEventFromUser() returns; no run() is needed to deliver
	// it.
	ASSERT_EQ(1u, receiver.Seen.size());
	EXPECT_EQ(engine::EET_KEY_INPUT_EVENT, receiver.Seen[0]);

	// Detaches the receiver, so the next event must not reach it and the count stays at 1.
	device->setEventReceiver(nullptr);
	device->postEventFromUser(event); // on to the scene manager, which has no camera
	EXPECT_EQ(1u, receiver.Seen.size());
	device->drop();
}

TEST_F(EngineDeviceTest, InputReceivingSceneManagerSetTwiceStaysAlive)
{
	EngineDevice* device = engine::createDeviceEx(params(0));
	ASSERT_NE(nullptr, device);
	engine::scene::ISceneManager* manager = engine::CEngineFactory::getInstance()->createSceneManager(
	    device->getVideoDriver(), device->getFileSystem(), device->getCursorControl(), nullptr);
	ASSERT_NE(nullptr, manager);
	// The device takes a reference of its own here, which is why the test may drop the one it got
	// from the factory.
	device->setInputReceivingSceneManager(manager);
	manager->drop(); // the device holds the only reference now
	// Passing the manager already in use is the risky case: releasing the old one before taking
	// the new reference would bring the count to 0 and destroy it. Afterwards the count must be 1
	// again, neither leaked nor lost.
	device->setInputReceivingSceneManager(manager);
	EXPECT_EQ(1, manager->getReferenceCount());
	engine::SEvent event{};
	event.EventType = engine::EET_MOUSE_INPUT_EVENT;
	device->postEventFromUser(event);
	device->setInputReceivingSceneManager(nullptr); // releases it
	device->drop();
}

TEST(CursorControl, PositionStaysAtTheOrigin)
{
	engine::CEngineDeviceWin32::CCursorControl cursor(engine::core::dimension2d<int>(800, 480), nullptr, false);
	// Each overload accepts a position, in pixels or as a fraction of the window, and none of them
	// moves the reported one.
	cursor.setPosition(100, 200);
	cursor.setPosition(0.5f, 0.25f);
	cursor.setPosition(engine::core::position2d<int>(7, 8));
	// These values are far outside the range of int, where a conversion would be undefined; the
	// position still reads as the origin.
	cursor.setPosition(engine::core::position2d<float>(1e30f, -1e30f));
	EXPECT_EQ(0, cursor.getPosition().X);
	EXPECT_EQ(0, cursor.getPosition().Y);
	EXPECT_EQ(0.0f, cursor.getRelativePosition().X);
	EXPECT_EQ(0.0f, cursor.getRelativePosition().Y);

	// A reference rectangle away from the origin must not shift the relative position either.
	engine::core::rect<int> reference(10, 10, 20, 30);
	cursor.setReferenceRect(&reference);
	cursor.setPosition(0.5f, 0.5f);
	EXPECT_EQ(0.0f, cursor.getRelativePosition().X);
	EXPECT_EQ(0.0f, cursor.getRelativePosition().Y);

	// Unlike the position, the visible flag is really stored and read back.
	EXPECT_TRUE(cursor.isVisible());
	cursor.setVisible(false);
	EXPECT_FALSE(cursor.isVisible());
}

TEST(CursorControl, ReferenceRectangleGetsEvenNonZeroSides)
{
	// A side that is odd or zero grows by one, and an even one other than zero stays: 3 becomes 4,
	// and -3 becomes -2. Zero becomes 1 and not 2, so the result is never zero but can be odd.
	const struct
	{
		int x1, y1, x2, y2;
		int width, height;
	} cases[] = {
	    {0, 0, 3, 4, 4, 4},     // only the odd width grows
	    {0, 0, 0, 5, 1, 6},     // zero width and odd height both grow
	    {5, 5, 9, 11, 4, 6},    // even sides stay
	    {2, 3, 2, 3, 1, 1},     // a point grows on both axes
	    {0, 0, -3, -2, -2, -2}, // an odd negative width grows toward zero
	};
	for (const auto& c : cases) {
		engine::CEngineDeviceWin32::CCursorControl cursor(engine::core::dimension2d<int>(800, 480), nullptr, false);
		engine::core::rect<int> reference(c.x1, c.y1, c.x2, c.y2);
		cursor.setReferenceRect(&reference);
		// The growth moves the bottom right corner; the top left one stays where the caller put
		// it.
		EXPECT_EQ(c.x1, cursor.getReferenceRect().TopLeft.X);
		EXPECT_EQ(c.y1, cursor.getReferenceRect().TopLeft.Y);
		EXPECT_EQ(c.width, cursor.getReferenceRect().getSize().Width)
		    << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
		EXPECT_EQ(c.height, cursor.getReferenceRect().getSize().Height)
		    << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
		EXPECT_TRUE(cursor.isUsingReferenceRect());
		// Null switches the reference rectangle off again.
		cursor.setReferenceRect(nullptr);
		EXPECT_FALSE(cursor.isUsingReferenceRect());
	}
}

TEST(EngineFactory, NewFactoryReplacesTheDefaultWhileItLives)
{
	engine::CEngineFactory* standard = engine::CEngineFactory::getInstance();
	ASSERT_NE(nullptr, standard);
	{
		// Constructing a factory is enough to make it the current instance, and the end of this
		// scope takes it away again.
		engine::CEngineFactory replacement;
		EXPECT_EQ(&replacement, engine::CEngineFactory::getInstance());
	}
	// Once the replacement is destroyed, getInstance() must still answer with a usable factory and
	// not with null.
	EXPECT_NE(nullptr, engine::CEngineFactory::getInstance());
	// The factory makes no GUI environment, which agrees with the null that the device returns for
	// it.
	EXPECT_EQ(nullptr, engine::CEngineFactory::getInstance()->createGUIEnvironment(nullptr, nullptr, nullptr));
	engine::io::IFileSystem* fs = engine::CEngineFactory::getInstance()->createFileSystem();
	ASSERT_NE(nullptr, fs);
	// The file system comes with a reference owned by the caller, who has to drop it.
	fs->drop();
}

} // namespace
