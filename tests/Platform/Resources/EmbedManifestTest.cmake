# Configures small projects that embed a resource manifest: two entries of one type and name, a missing
# file and a malformed line stop the configure step with a message naming them; distinct names (the same
# name under two types included) configure, build, and serve their bytes.
# cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -DGENERATOR=<generator> -P EmbedManifestTest.cmake

set(failures 0)

# probe(<case> <manifest text> <SUCCESS|FAILURE> <regular expression the output must match>...)
function(probe case manifest_text outcome)
  set(dir "${WORK_DIR}/${case}")
  file(REMOVE_RECURSE "${dir}")
  file(WRITE "${dir}/src/a/My Skin.json" "{}")
  file(WRITE "${dir}/src/b/my.skin.JSON" "[1]")
  file(WRITE "${dir}/src/KW.png" "png")
  file(WRITE "${dir}/src/resources.manifest" "${manifest_text}")
  file(WRITE "${dir}/src/main.cpp" [=[
#include "Platform/Resources/ResourceTable.h"
using Platform::Resources::ResourceTable;
int main()
{
    const auto* json = ResourceTable::Find("ZQJSON", "MY_SKIN_JSON");
    const auto* image = ResourceTable::Find("GDIPLUS", "MY_SKIN_JSON");
    return json && json->size == 2 && image && image->size == 3 ? 0 : 1;
}
]=])
  # A case expected to fail stops at the manifest check, before a compiler is needed, so it skips
  # the compiler checks; the messages it must show tell that it stopped for the expected reason.
  if(outcome STREQUAL "SUCCESS")
    set(languages CXX)
    set(target "add_executable(probe main.cpp)")
  else()
    set(languages NONE)
    set(target "add_custom_target(probe)")
  endif()
  file(WRITE "${dir}/src/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(EmbedProbe LANGUAGES ${languages})
set(CMAKE_CXX_STANDARD 20)
add_library(zq_includes INTERFACE)
target_include_directories(zq_includes INTERFACE \"${SOURCE_DIR}\")
add_library(zq_warnings INTERFACE)
include(\"${SOURCE_DIR}/Platform/Resources/EmbedResources.cmake\")
if(\"${languages}\" STREQUAL \"CXX\")
  add_subdirectory(\"${SOURCE_DIR}/Platform/Resources\" PlatformResources)
endif()
${target}
zq_embed_resources(probe \${CMAKE_CURRENT_SOURCE_DIR}/resources.manifest)
")
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${dir}/src" -B "${dir}/build" -G "${GENERATOR}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(outcome STREQUAL "SUCCESS" AND result EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build "${dir}/build" RESULT_VARIABLE result
                    OUTPUT_VARIABLE build_output ERROR_VARIABLE build_output)
    string(APPEND output "${build_output}")
    if(result EQUAL 0)
      execute_process(COMMAND "${dir}/build/probe" RESULT_VARIABLE result)
    endif()
  endif()
  set(ok TRUE)
  if(outcome STREQUAL "SUCCESS" AND NOT result EQUAL 0)
    set(ok FALSE)
  elseif(outcome STREQUAL "FAILURE" AND result EQUAL 0)
    set(ok FALSE)
  endif()
  # CMake indents and may break the lines of a message; compare it as one line.
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
  foreach(expected IN LISTS ARGN)
    if(NOT flat MATCHES "${expected}")
      set(ok FALSE)
      message("${case}: the output does not match \"${expected}\"")
    endif()
  endforeach()
  if(ok)
    message("${case}: ok")
    file(REMOVE_RECURSE "${dir}")
  else()
    message("${case}: FAILED (result ${result})\n${output}")
    math(EXPR count "${failures} + 1")
    set(failures ${count} PARENT_SCOPE)
  endif()
endfunction()

probe(clash "ZQJSON a/My Skin.json\nZQJSON b/my.skin.JSON\n" FAILURE
      "resource ZQJSON MY_SKIN_JSON named twice" "a/My Skin.json" "b/my.skin.JSON")
probe(same-name-two-types "# two types\nZQJSON a/My Skin.json\n\nGDIPLUS b/my.skin.JSON\nGDIPLUS KW.png\n" SUCCESS)
probe(missing-file "GDIPLUS KW.png\nGDIPLUS Missing.png\n" FAILURE "resources.manifest:2: resource file .*Missing.png does not exist")
probe(malformed-line "ZQJSON\n" FAILURE "resources.manifest:1: expected")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} manifest case(s) failed")
endif()
