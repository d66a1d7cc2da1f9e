// Times loading a compiled scene file of 10,000 triangles: the file image
// read from memory, checked and post-processed by the resource-file cache,
// its scene built (one textured mesh node with its materials) and released
// again, so every iteration loads afresh. The file is written once by
// bdae_writer from a generated OBJ grid of 50 x 100 quads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "collada/CColladaDatabase.h"
#include "collada/CResFileManager.h"
#include "io/CMemoryReadFile.h"
#include "os/Printer.h"
#include "collada/CColladaMeshSceneNode.h"
#include "collada/CSceneNode.h"
#include "scene/IMeshBuffer.h"
#include "scene/ISceneNode.h"

using namespace engine;

namespace
{

// Returns the compiled file as 32-bit words and puts its exact length in bytes. An empty result
// means failure: no temporary directory, a writer that exited non-zero, or an output file that was
// missing or empty.
std::vector<uint32_t> makeFile(size_t& bytes)
{
	// An array, not a pointer to a literal, because mkdtemp writes the chosen name over the X's.
	char dir[] = "/tmp/collada_bench.XXXXXX";
	if (!mkdtemp(dir))
		return {};
	const std::string base(dir);
	{
		// The enclosing block closes both streams, so the text is flushed to disk before the
		// writer process opens it.
		std::ofstream obj(base + "/grid.obj");
		obj << "mtllib grid.mtl\no Grid\nusemtl ground\n";
		const int w = 50, h = 100;
		for (int y = 0; y <= h; ++y)
			for (int x = 0; x <= w; ++x)
				obj << "v " << x << " " << ((x * 7 + y * 13) % 5) * 0.1 << " " << y << "\nvt " << x / double(w) << " "
				    << y / double(h) << "\n";
		obj << "vn 0 1 0\n";
		for (int y = 0; y < h; ++y)
			for (int x = 0; x < w; ++x) {
				// OBJ indices start at 1 and a row holds w + 1 = 51 vertices, so the first quad is
				// 1, 2, 53, 52 and the next row starts at 52.
				const int a = y * (w + 1) + x + 1, b = a + 1, c = a + w + 2, d = a + w + 1;
				obj << "f " << a << "/" << a << "/1 " << b << "/" << b << "/1 " << c << "/" << c << "/1 " << d << "/"
				    << d << "/1\n";
			}
		std::ofstream mtl(base + "/grid.mtl");
		mtl << "newmtl ground\nKd 0.4 0.6 0.3\nmap_Kd ground.png\n";
	}
	const std::string command = std::string(VYRE_BDAE_WRITER) + " " + base + "/grid.obj " + base + "/grid.bdae";
	std::vector<uint32_t> words;
	if (std::system(command.c_str()) == 0) {
		std::ifstream in(base + "/grid.bdae", std::ios::binary);
		const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		bytes = data.size();
		// Rounded up to whole words: 5 bytes take 2 words, the tail staying zero.
		words.resize((bytes + 3) / 4);
		std::memcpy(words.data(), data.data(), bytes);
	}
	std::system(("rm -rf " + base).c_str());
	return words;
}

void BM_LoadScene10kTriangles(benchmark::State& state)
{
	os::Printer::setLogLevel(ELL_NONE);
	size_t bytes = 0;
	std::vector<uint32_t> file = makeFile(bytes);
	if (file.empty()) {
		state.SkipWithError("bdae_writer failed");
		return;
	}
	collada::CResFileManager* manager = new collada::CResFileManager(nullptr, nullptr);
	unsigned built = 0;
	for (auto _ : state) {
		// Each iteration wraps the same buffer, which the vector owns, so file must outlive the
		// loop.
		io::IReadFile* memory = new io::CMemoryReadFile(file.data(), long(bytes), "/Home/grid.bdae", false);
		scene::ISceneNode* root =
		    collada::CColladaDatabase::constructScene(memory, true, false, &collada::CColladaDatabase::DefaultFactory);
		benchmark::DoNotOptimize(root);
		if (root) {
			if (++built == 1) {
				// The figure is only worth having for the whole mesh.
				scene::ISceneNode* node =
				    root->getSceneNodeFromType(scene::ESCENE_NODE_TYPE(collada::ESNT_COLLADA_MESH));
				auto* mesh = static_cast<collada::CColladaMeshSceneNode*>(node);
				unsigned triangles = 0;
				// Expected is 50 x 100 quads x 2 = 10,000; without a mesh node the counter shows
				// 0.
				for (unsigned i = 0; mesh && i < mesh->getColladaMesh()->getMeshBufferCount(); ++i)
					triangles += mesh->getMeshBuffer(i)->getIndexCount() / 3;
				state.counters["triangles"] = triangles;
			}
			root->drop();
		}
		// The path is the same every time, so a file left in the cache could spare the next
		// iteration its load.
		manager->unloadAll();
		memory->drop();
	}
	// A null root does not stop the loop; one failed build is enough to reject the run here.
	if (built != state.iterations())
		state.SkipWithError("the scene did not build");
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
	manager->drop();
}
BENCHMARK(BM_LoadScene10kTriangles)->Unit(benchmark::kMicrosecond);

} // namespace
