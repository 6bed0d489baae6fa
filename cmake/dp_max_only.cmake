# The build of DP_MAX_ONLY: the objects as Max plug-ins for Windows x64, the stand-in host
# libraries and program of their wine test (tests/max/), and the package folder's install rules.
if(NOT WIN32)
  message(FATAL_ERROR "DP_MAX_ONLY builds for Windows: add "
                      "-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake")
endif()
set(DP_MAX_SDK ${PROJECT_SOURCE_DIR}/../shared/max-sdk CACHE PATH
    "The Max SDK's folder (the one holding c74support/)")
set(DP_MAX_SDK_SUPPORT ${DP_MAX_SDK}/c74support)
if(NOT EXISTS ${DP_MAX_SDK_SUPPORT}/max-includes/ext.h)
  message(FATAL_ERROR "No Max SDK at ${DP_MAX_SDK} (set DP_MAX_SDK to the folder holding c74support/)")
endif()
# GCC assumes 32- and 64-byte stack alignment for AVX spills, which the Windows x64 ABI does not
# give (GCC bug 54412); encoded as unaligned moves, the instruction-set clones run safely.
add_compile_options(-Wa,-muse-unaligned-vector-move)

include(cmake/dp_object.cmake)
include(cmake/dp_max_external.cmake)
add_subdirectory(framework)
add_subdirectory(bindings)
add_subdirectory(objects)
add_subdirectory(tests/max)
include(cmake/dp_max_package.cmake)
