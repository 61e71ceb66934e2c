# A layer is a folder and the library built from it: lib/base becomes the target lib_base.

set(QUARX_COMMON_HEADERS
    <algorithm> <any> <chrono> <filesystem> <functional> <map> <memory> <mutex> <optional> <set> <span>
    <sstream> <string> <string_view> <unordered_map> <variant> <vector>
    <boost/json/value.hpp> <fmt/format.h>)

# Makes NAME a target whose only job is to hold precompiled HEADERS for other targets to reuse.
function(quarx_precompile name)
  cmake_parse_arguments(arg "" "" "HEADERS;PACKAGES" ${ARGN})
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/${name}.cpp CONTENT "")
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${PROJECT_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE Boost::json fmt::fmt ${arg_PACKAGES})
  target_precompile_headers(${name} PRIVATE ${QUARX_COMMON_HEADERS} ${arg_HEADERS})
endfunction()

quarx_precompile(common_headers)

# A release is optimised for size, which is also the quickest to compile, except for the layers marked HOT:
# large inputs spend their time there.
set(QUARX_HOT_HEADERS common_headers)
if(CMAKE_BUILD_TYPE STREQUAL Release)
  set(QUARX_HOT_OPTIONS -O2)
  set(QUARX_HOT_HEADERS hot_headers)
  quarx_precompile(hot_headers)
  target_compile_options(hot_headers PRIVATE ${QUARX_HOT_OPTIONS})
endif()

# quarx_layer(FOLDER [HOT] [USES folder...] [PACKAGES target...])
#
# The layer may include the headers of the layers that it USES and of those beneath them, and no
# others: the test "layers" checks that. A layer can only use one declared before it, so no cycle
# can form.
function(quarx_layer folder)
  cmake_parse_arguments(arg HOT "" "USES;PACKAGES" ${ARGN})
  string(REPLACE / _ name ${folder})
  string(REPLACE / _ uses "${arg_USES}")

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${uses} Boost::json fmt::fmt PRIVATE ${arg_PACKAGES})
    if(arg_HOT)
      target_compile_options(${name} PRIVATE ${QUARX_HOT_OPTIONS})
      target_precompile_headers(${name} REUSE_FROM ${QUARX_HOT_HEADERS})
    else()
      target_precompile_headers(${name} REUSE_FROM common_headers)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${uses})
  endif()

  set(visible ${folder})
  foreach(used IN LISTS uses)
    get_target_property(beneath ${used} QUARX_VISIBLE)
    list(APPEND visible ${beneath})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_target_properties(${name} PROPERTIES QUARX_VISIBLE "${visible}")
  list(JOIN visible " " line)
  set_property(GLOBAL APPEND_STRING PROPERTY QUARX_LAYERS "${line}\n")
endfunction()
