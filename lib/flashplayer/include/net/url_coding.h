#pragma once
// Percent-encoding as LoadVars sends and receives it, in place on a player
// string. Encoding escapes 24 special characters and every byte from 0x80 with
// lower-case hexadecimal digits; decoding turns "+" into a space and drops
// decoded bytes of 0 or from 0x80 (so a decoded text never carries a NUL or a
// broken UTF-8 sequence made from escapes).
#include "base/fl_string.h"

namespace flash
{
void url_encode(fl_string* text);
void url_decode(fl_string* text);
// 0 to 15 for a hexadecimal digit, -1 otherwise.
int hex_to_int(char c);
} // namespace flash
