// bdae_writer's output as independent readers see it: Python's walk of the
// records against the relocation table, and Assimp's reading of the OBJ.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "../io/IoTestSupport.h"

namespace
{

std::string capture(const std::string& command, int* status)
{
	std::string out;
	FILE* p = popen(command.c_str(), "r");
	if (!p) {
		*status = -1;
		return out;
	}
	char buf[4096];
	size_t n;
	while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
		out.append(buf, n);
	*status = pclose(p);
	return out;
}

const std::string Files = VYRE_COLLADA_FILES;
const std::string Check = VYRE_BDAE_CHECK;

TEST(BdaeWriter, EveryLinkIsRelocatedAndNoIndexIs)
{
	for (const char* name : {"box.bdae", "box_interleaved.bdae", "box_plain.bdae"}) {
		int status = 0;
		const std::string out = capture("/usr/bin/python3 " + Check + " " + Files + "/" + name + " 2>&1", &status);
		EXPECT_EQ(0, status) << name << ":\n" << out;
	}
}

TEST(BdaeWriter, CheckerSeesAMissingRelocationEntry)
{
	std::string bytes;
	{
		FILE* f = fopen((Files + "/box.bdae").c_str(), "rb");
		ASSERT_NE(nullptr, f);
		char buf[4096];
		size_t n;
		while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
			bytes.append(buf, n);
		fclose(f);
	}
	// Entry 2 (the first record link) becomes a copy of entry 1 (the root field).
	std::memcpy(&bytes[40], &bytes[36], 4);
	iotest::ScratchDir dir("BdaeCheckerMissingEntry");
	iotest::writeHostFile(dir.path() + "/bad.bdae", bytes);
	int status = 0;
	const std::string out = capture("/usr/bin/python3 " + Check + " " + dir.path() + "/bad.bdae 2>&1", &status);
	EXPECT_NE(0, status);
	EXPECT_NE(std::string::npos, out.find("is not in the relocation table")) << out;
}

// The box and the default aircraft in flight, each against Assimp's totals.
// The writer keeps every corner of a face as a vertex of its own, as Assimp
// counts them read raw; it splits the faces into triangles, as Assimp does
// read with its defaults (which also join the smooth models' shared corners).
class BdaeWriterAssimp : public ::testing::TestWithParam<std::pair<std::string, std::string>>
{
};

// Assimp's count after KEY ("Vertices:" or "Faces:") for the OBJ, raw or not.
long AssimpCount(const std::string& obj, const char* key, bool raw)
{
	int status = 0;
	const std::string info = capture("assimp info " + obj + (raw ? " -r" : "") + " 2>/dev/null", &status);
	EXPECT_EQ(0, status) << "assimp-utils missing?";
	std::istringstream lines(info);
	std::string line;
	while (std::getline(lines, line))
		if (line.compare(0, std::strlen(key), key) == 0)
			return std::stol(line.substr(std::strlen(key)));
	ADD_FAILURE() << "no " << key << " in\n" << info;
	return -1;
}

TEST_P(BdaeWriterAssimp, VertexAndFaceCountsMatch)
{
	const std::string& obj = GetParam().first;
	int status = 0;
	const std::string counts = capture("/usr/bin/python3 " + Check + " " + GetParam().second + " --counts", &status);
	ASSERT_EQ(0, status) << counts;
	long vertices = 0, faces = 0;
	std::istringstream c(counts);
	std::string id;
	long v, f;
	while (c >> id >> v >> f) {
		vertices += v;
		faces += f;
	}
	EXPECT_EQ(AssimpCount(obj, "Vertices:", true), vertices);
	EXPECT_EQ(AssimpCount(obj, "Faces:", false), faces);
}

const std::string Source = VYRE_SOURCE_DIR;
const std::string Content = VYRE_CONTENT_DIR;

INSTANTIATE_TEST_SUITE_P(Models, BdaeWriterAssimp,
                         ::testing::Values(std::make_pair(Source + "/tests/engine/collada/data/box.obj",
                                                          Files + "/box_plain.bdae"),
                                           std::make_pair(Content + "/aircraft_sources/Dassault_Rafale_M.obj",
                                                          Content + "/models/Dassault_Rafale_M_mid.bdae")));

} // namespace
