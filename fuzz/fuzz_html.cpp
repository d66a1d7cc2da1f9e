// Lays arbitrary bytes out as a text field's HTML (and as plain text) in a field
// 120 pixels wide, then reduces them as an initial text and parses them as one
// tag body.
#include <cstddef>
#include <cstdint>

#include "base/fl_string.h"
#include "flash/player.h"
#include "text/edit_text.h"
#include "text/html_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size > (1u << 16))
		return 0;
	const flash::fl_string text(reinterpret_cast<const char*>(data), int(size));
	flash::smart_ptr<flash::player> owner(new flash::player());
	flash::smart_ptr<flash::edit_text_character_def> def(new flash::edit_text_character_def(owner.get_ptr(), 120, 40));
	flash::smart_ptr<flash::edit_text_character> field(
	    new flash::edit_text_character(owner.get_ptr(), nullptr, def.get_ptr(), 0));
	field->set_text(text, true);
	field->set_text(flash::fl_string(), false);
	field->set_text(text, false);
	flash::fl_string initial = text;
	flash::removeHTML(initial);
	flash::stringi_hash<flash::fl_string> table;
	flash::html_reader::parse_tag(table, text);
	return 0;
}
