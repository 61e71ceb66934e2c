# Writes OUTPUT, a C++ source that holds every file below FOLDER. See src/assets/assets.h.

# A chart's link to the library chart is followed, so that the chart holds a copy of it.
file(GLOB_RECURSE names FOLLOW_SYMLINKS RELATIVE ${FOLDER} ${FOLDER}/*)
list(SORT names)

set(entries "")
set(count 0)
foreach(name IN LISTS names)
  # What a link leads to is embedded under its own name.
  if(IS_SYMLINK ${FOLDER}/${name})
    continue()
  endif()
  math(EXPR count "${count} + 1")
  file(READ ${FOLDER}/${name} hex HEX)
  file(SIZE ${FOLDER}/${name} size)
  string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
  string(APPEND entries "      {\"${name}\", {\"${escaped}\", ${size}}},\n")
endforeach()

file(WRITE ${OUTPUT} "#include <array>

#include \"src/assets/assets.h\"

std::span<const quarx::assets::File> quarx::assets::AllFiles() {
  static constexpr std::array<File, ${count}> kFiles{{
${entries}  }};
  return kFiles;
}
")
