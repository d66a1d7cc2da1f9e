// Reads arbitrary bytes as a movie through the SWF stream: the header (plain or
// zlib-compressed), then every tag, each opened and closed, with the basic
// records read from its body by the tag code; sprite definitions nest their own
// tags. The stream reads through the player's read-ahead buffer or inflater.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/fl_file.h"
#include "base/fl_string.h"
#include "flash/stream.h"
#include "flash/types.h"
#include "fuzz_swf_file.h"

using namespace flash;

namespace
{

volatile float g_sink;

void read_records(stream& in, int code)
{
	switch (code % 8) {
	case 0: {
		matrix m;
		m.read(&in);
		g_sink = m.get_x_scale() + m.get_rotation();
		break;
	}
	case 1: {
		cxform c;
		c.read_rgba(&in);
		g_sink = c.transform(rgba()).m_r;
		break;
	}
	case 2: {
		rect r;
		r.read(&in);
		g_sink = r.width();
		break;
	}
	case 3: {
		fl_string s;
		in.read_string(&s);
		in.read_string_with_length(&s);
		g_sink = float(s.length());
		break;
	}
	case 4: g_sink = float(in.read_vu32()) + in.read_float16() + in.read_fixed(); break;
	case 5: g_sink = float(double(in.read_variable_count()) + in.read_sint(13) + double(in.read_uint(27))); break;
	case 6: {
		rgba c;
		c.read(&in, code);
		cxform x;
		x.read_rgb(&in);
		g_sink = float(in.read_double());
		break;
	}
	default: g_sink = float(double(in.read_s16()) + double(in.read_s32()) + double(in.read_float())); break;
	}
}

void read_tags(stream& in, int end, int depth, int* budget)
{
	while (in.get_position() < end && *budget > 0) {
		--*budget;
		const int before = in.get_position();
		const int code = in.open_tag();
		if (code == 0) {
			in.close_tag();
			break;
		}
		if (code == 39 && depth < 4) {
			in.read_u16(); // sprite id
			in.read_u16(); // frame count
			read_tags(in, in.get_tag_end_position(), depth + 1, budget);
		} else
			read_records(in, code);
		in.close_tag();
		if (in.get_position() <= before)
			break;
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 8 || size > (1 << 24))
		return 0;
	fl_file* file = fuzzswf::open(data, int(size));
	const uint8_t signature = file->read8();
	file->read8();
	file->read8();
	file->read8(); // version
	const uint32_t length = file->read_le32();

	fl_file* body = signature == 'C' ? zlib_adapter::make_inflater(file) : get_buffered_file(file);
	if (!body) {
		delete file;
		return 0;
	}
	{
		stream in(body);
		rect frame;
		frame.read(&in);
		in.read_u16(); // frame rate
		in.read_u16(); // frame count
		// The declared length bounds the tag loop, as the movie reader's does;
		// 4096 tags at most.
		const int end = length > 0x7FFFFFF0u ? 0x7FFFFFF0 : int(length);
		int budget = 4096;
		read_tags(in, end, 0, &budget);
	}
	delete body;
	delete file;
	return 0;
}
