#pragma once

// The Lua text of gnuplot's "lua" terminal that forwards every terminal call as one record of
// a byte stream on descriptor 3 and reads the character sizes for a font from descriptor 4.
// The terminal options are "width height v_char h_char" (pixels, then grid units), or "SYNC",
// which changes nothing and is answered by the record "K" once every record before it is out.
//
// Record: an opcode letter and fields, each after one blank, ending with a line feed; a
// string field is its byte length, ':' and the bytes, so a text may hold any byte.
const char* GnuplotForwarderScript();
