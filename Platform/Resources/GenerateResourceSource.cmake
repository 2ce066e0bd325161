# Script mode: writes the C++ source holding the bytes of every file of a resource manifest.
# cmake -DMANIFEST=<manifest> -DOUTPUT=<source> -P GenerateResourceSource.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ResourceManifest.cmake)

zq_read_resource_manifest("${MANIFEST}" types names paths)

set(body "// Generated from ${MANIFEST}; do not edit.\n")
string(APPEND body "#include \"Platform/Resources/ResourceTable.h\"\n\nnamespace {\n\n")
set(entries "")
set(index 0)
foreach(type name path IN ZIP_LISTS types names paths)
  file(READ "${path}" hex HEX)
  if(hex STREQUAL "")
    set(data "nullptr")
    set(size 0)
  else()
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    # Sixteen bytes to a line.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
    string(APPEND body "// ${path}\nconst unsigned char kData${index}[${size}] = {\n    ${bytes}\n};\n\n")
    set(data "kData${index}")
  endif()
  # A file name may hold a backslash or a double quote.
  string(REPLACE "\\" "\\\\" literal "${name}")
  string(REPLACE "\"" "\\\"" literal "${literal}")
  string(APPEND entries "    {\"${type}\", \"${literal}\", ${data}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

if(index EQUAL 0)
  string(APPEND body "// The manifest names no file.\n")
  string(APPEND body "Platform::Resources::ResourceTable gTable(nullptr, 0);\n")
else()
  string(APPEND body "const Platform::Resources::Resource kResources[] = {\n${entries}};\n\n")
  string(APPEND body "Platform::Resources::ResourceTable gTable(kResources, ${index});\n")
endif()
string(APPEND body "\n}  // namespace\n")

# Rewritten only when it changes, so an unchanged manifest compiles nothing again.
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL body)
  file(WRITE "${OUTPUT}" "${body}")
endif()
