// The write file in memory: appends grow it, seeks stay within what was
// written, writes after a seek overwrite.
#include <gtest/gtest.h>

#include <string>

#include "io/CMemoryWriteFile.h"

using namespace engine::io;

TEST(MemoryWriteFileTest, WritesAppendOrOverwriteAtThePosition)
{
	CMemoryWriteFile* file = new CMemoryWriteFile("scene.scn");
	EXPECT_STREQ(file->getFileName(), "scene.scn");
	EXPECT_EQ(file->write("hello", 5), 5);
	const std::string big(5000, 'x');
	EXPECT_EQ(file->write(big.data(), unsigned(big.size())), 5000);
	EXPECT_EQ(file->getSize(), 5005u);
	EXPECT_TRUE(file->seek(1));
	EXPECT_EQ(file->write("EL", 2), 2);
	EXPECT_TRUE(file->seek(-3, true));
	EXPECT_EQ(file->getPos(), 0);
	EXPECT_FALSE(file->seek(-1, true));
	EXPECT_FALSE(file->seek(5006));
	EXPECT_EQ(file->getPos(), 0);
	EXPECT_EQ(file->write(nullptr, 3), 0);
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->getData()), 6), "hELlox");
	file->drop();
}
