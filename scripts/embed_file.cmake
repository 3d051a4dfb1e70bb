# Turns a binary file into a C++ source with one const byte array and its length.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR bytes "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.\n#include <cstddef>\n#include <cstdint>\nextern const uint8_t ${SYMBOL}[] = {${body}};\nextern const size_t ${SYMBOL}_size = ${bytes};\n")
