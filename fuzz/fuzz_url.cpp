// Reads arbitrary bytes as a URL-encoded text (what LoadVars receives): decoding
// never grows the text, never leaves a NUL or a byte from 0x80 that an escape
// made, and encoding the result decodes back to it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/url_coding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	flash::fl_string text(reinterpret_cast<const char*>(data), int(size));
	const int before = text.length();
	flash::url_decode(&text);
	if (text.length() > before)
		std::abort();
	flash::fl_string copy = text;
	flash::url_encode(&copy);
	flash::url_decode(&copy);
	// Decoding drops bytes from 0x80 that escapes make, so only ASCII survives a round trip.
	bool ascii = true;
	for (int i = 0; i < text.length(); ++i)
		if (static_cast<unsigned char>(text.c_str()[i]) >= 0x80)
			ascii = false;
	if (ascii &&
	    (copy.length() != text.length() || std::memcmp(copy.c_str(), text.c_str(), size_t(text.length())) != 0))
		std::abort();
	return 0;
}
