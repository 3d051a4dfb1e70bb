# Turns a binary file into C++ source.
#   default:        one const byte array SYMBOL[] and its length SYMBOL_size (a complete .cpp)
#   FORMAT=colors:  the bytes as SDL colour initialisers "{r,g,b,0}," (an .inc for an array body);
#                   the file must be EXPECT bytes long, a multiple of 3.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR bytes "${hexlen} / 2")
if(DEFINED EXPECT AND NOT bytes EQUAL EXPECT)
  message(FATAL_ERROR "${INPUT} is ${bytes} bytes long, not ${EXPECT}")
endif()
if(FORMAT STREQUAL "colors")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])" "{0x\\1,0x\\2,0x\\3,0},\n" body "${hex}")
  file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.\n${body}")
else()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
  file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.\n#include <cstddef>\n#include <cstdint>\nextern const uint8_t ${SYMBOL}[] = {${body}};\nextern const size_t ${SYMBOL}_size = ${bytes};\n")
endif()
