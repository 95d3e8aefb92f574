# Each core folder compiles against an include root that shows only itself and the folders below
# it (src/core/CMakeLists.txt). A relative include such as "../engine/TCardThread.h" is found
# beside the including file and walks around that root, so src/core has none.
file(GLOB_RECURSE sources ${CORE_DIR}/*.h ${CORE_DIR}/*.cpp)
set(offenders "")
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\.")
  foreach(line ${lines})
    file(RELATIVE_PATH name ${CORE_DIR} ${source})
    string(APPEND offenders "  ${name}: ${line}\n")
  endforeach()
endforeach()
if(offenders)
  message(FATAL_ERROR "relative includes in src/core pass by the layer roots:\n${offenders}")
endif()
