# Writes OUTPUT, a C++ source that holds every file below FOLDER. See src/assets/assets.h.

file(GLOB_RECURSE names RELATIVE ${FOLDER} ${FOLDER}/*)
list(SORT names)

set(entries "")
foreach(name IN LISTS names)
  file(READ ${FOLDER}/${name} hex HEX)
  file(SIZE ${FOLDER}/${name} size)
  string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
  string(APPEND entries "      {\"${name}\", {\"${escaped}\", ${size}}},\n")
endforeach()
list(LENGTH names count)

file(WRITE ${OUTPUT} "#include <array>

#include \"src/assets/assets.h\"

std::span<const quarx::assets::File> quarx::assets::AllFiles() {
  static constexpr std::array<File, ${count}> kFiles{{
${entries}  }};
  return kFiles;
}
")
