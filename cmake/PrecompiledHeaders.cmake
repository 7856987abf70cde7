# Most of a translation unit's compile time goes into the standard headers. Every C++
# target of the build precompiles the common ones once (one header per target, so that each
# keeps its own flags, definitions and sanitizers).
set(CLANGAMBIT_STD_HEADERS
  <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <deque> <functional>
  <map> <memory> <optional> <set> <string> <string_view> <unordered_map> <vector>)

function(clangambit_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    clangambit_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(clangambit_precompile_std_headers)
  clangambit_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|MODULE_LIBRARY|SHARED_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
    if(NOT sources)
      continue()
    endif()
    set(headers ${CLANGAMBIT_STD_HEADERS})
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(libraries MATCHES "GTest::")
      list(APPEND headers <gtest/gtest.h>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
    # GCC 12 loses track of a precompiled header's system-header status in the warnings
    # its string copies raise once inlined: the tests' path concatenations
    # (std::string(CLANGAMBIT_SOURCE_DIR) + "/...") then give false positives inside <string>.
    get_target_property(dir ${target} SOURCE_DIR)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND dir MATCHES "/tests(/|$)")
      target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
    endif()
  endforeach()
endfunction()
