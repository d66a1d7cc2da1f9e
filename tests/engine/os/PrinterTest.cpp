/*
 * Checks how the static Printer forwards to an installed logger, and what the stderr logger
 * writes. Printer::Logger is shared by the whole process, so the test that installs one takes it
 * out again.
 */
#include "CStdErrLogger.h"
#include "os/Printer.h"

#include "CapturingLogger.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using engine::os::Printer;

TEST(Printer, WithoutALoggerMessagesGoNowhere)
{
	// Holds in whatever order the tests run, because the other Printer test ends with
	// setLogger(nullptr).
	ASSERT_EQ(nullptr, Printer::Logger);
	EXPECT_EQ(engine::ELL_NONE, Printer::getLogLevel());
	Printer::setLogLevel(engine::ELL_INFORMATION); // nothing to set
	EXPECT_EQ(engine::ELL_NONE, Printer::getLogLevel());
	Printer::log("dropped", engine::ELL_ERROR);
	Printer::log("dropped", "hint", engine::ELL_ERROR);
	Printer::log(u"dropped", engine::ELL_ERROR);
}

TEST(Printer, InstalledLoggerReceivesEachForm)
{
	enginetest::CapturingLogger* logger = new enginetest::CapturingLogger();
	Printer::setLogger(logger);
	// One reference comes from new, the second from Printer.
	EXPECT_EQ(2, logger->getReferenceCount());

	Printer::log("plain", engine::ELL_WARNING);
	Printer::log("text", "hint", engine::ELL_ERROR);
	Printer::log(u"wide", engine::ELL_INFORMATION);
	ASSERT_EQ(3u, logger->Lines.size());
	EXPECT_TRUE(logger->contains("plain", engine::ELL_WARNING));
	EXPECT_TRUE(logger->contains("text: hint", engine::ELL_ERROR));
	EXPECT_TRUE(logger->contains("wide", engine::ELL_INFORMATION));

	Printer::setLogLevel(engine::ELL_ERROR);
	EXPECT_EQ(engine::ELL_ERROR, logger->getLogLevel());
	EXPECT_EQ(engine::ELL_ERROR, Printer::getLogLevel());

	// Gives back Printer's reference first; the drop() below then releases the one from new.
	Printer::setLogger(nullptr);
	EXPECT_EQ(1, logger->getReferenceCount());
	logger->drop();
}

TEST(StdErrLogger, WritesOneLinePerMessageAtOrAboveItsLevel)
{
	engine::CStdErrLogger logger(engine::ELL_WARNING);
	testing::internal::CaptureStderr();
	logger.log("below", engine::ELL_INFORMATION);
	logger.log("disk full", engine::ELL_ERROR);
	logger.log("texture", "a.png", engine::ELL_WARNING);
	// Wide text comes out as UTF-8: the single unit 0xE9 becomes the two bytes C3 A9. The message
	// at ELL_NONE after it is not written at all.
	logger.log(u"caf\u00e9", engine::ELL_WARNING);
	logger.log("never", engine::ELL_NONE);
	const std::string out = testing::internal::GetCapturedStderr();
	EXPECT_EQ("engine error: disk full\n"
	          "engine warning: texture: a.png\n"
	          "engine warning: caf\xc3\xa9\n",
	          out);
}

} // namespace
