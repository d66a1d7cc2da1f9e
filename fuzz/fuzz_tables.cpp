// Reads arbitrary bytes as the files the player's disk gives the game's tables:
// a string table, the voice-line table and the settings file. The first byte
// picks the reader, the next two the record count the game would ask for.
#include <cstddef>
#include <cstdint>

#include "game/CSettings.h"
#include "strings/MenuStringManager.h"

#include "io/IReadFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 3)
		return 0;
	const int count = data[1] | data[2] << 8;
	void* bytes = const_cast<uint8_t*>(data + 3);
	const long length = static_cast<long>(size - 3);
	switch (data[0] % 3) {
	case 0:
	case 1: {
		engine::io::IReadFile* file = engine::io::createMemoryReadFile(bytes, length, "fuzz", false);
		MenuStringManager table;
		if (data[0] % 3 == 0)
			table.LoadStringFromFile(file, count);
		else
			table.LoadVfxStringFromFile(file, count);
		file->drop();
		break;
	}
	default: {
		CSettings settings;
		settings.ReadFields(data + 3, static_cast<int>(length));
		unsigned char written[CSettings::FILE_SIZE];
		settings.WriteFields(written);
		break;
	}
	}
	return 0;
}
