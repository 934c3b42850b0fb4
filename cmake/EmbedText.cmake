# cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -P EmbedText.cmake
# Writes a source that defines `const char <name>[]` holding the text of INPUT.
file(READ "${INPUT}" Text)
if(Text MATCHES "\\)bread_embedded\"")
  message(FATAL_ERROR "${INPUT} holds the raw string's closing sequence")
endif()
file(WRITE "${OUTPUT}"
  "// Made by cmake/EmbedText.cmake from ${INPUT}; do not edit.\n"
  "extern const char ${SYMBOL}[];\n"
  "const char ${SYMBOL}[] = R\"bread_embedded(${Text})bread_embedded\";\n")
