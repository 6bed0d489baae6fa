# dp_add_max_external(NAME dp.plus~ SOURCES plus_class.cpp LIBS dp_dsp_plus)
#
# A Max plug-in "<NAME>.mxe64" for Windows x64 in the build's max/externals/ folder: the object's
# class file (the same source as its other plug-ins), its DSP library and the Max binding of the
# host header (bindings/max/). It exports only ext_main, links its C and C++ runtimes in, and
# imports only from MaxAPI.dll, MaxAudio.dll and Windows' own KERNEL32.dll and msvcrt.dll.
set(DP_MAX_EXTERNALS_DIR ${CMAKE_BINARY_DIR}/max/externals)

function(dp_add_max_external)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  string(REGEX REPLACE "[^A-Za-z0-9_]" "_" target_suffix "${ARG_NAME}")
  set(target dp_max_${target_suffix})
  set(DP_MAX_NAME "${ARG_NAME}")
  set(entry ${CMAKE_BINARY_DIR}/max/entries/${target}.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/bindings/max/entry.cpp.in ${entry} @ONLY)
  add_library(${target} MODULE ${ARG_SOURCES} ${entry})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/bindings/max)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} dp_max_binding)
  dp_object_code_options(${target})
  # The .def file names the one export; the runtimes are linked statically.
  target_link_options(${target} PRIVATE ${PROJECT_SOURCE_DIR}/bindings/max/externals.def -static
                      -static-libgcc -static-libstdc++)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
               ${PROJECT_SOURCE_DIR}/bindings/max/externals.def)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME "${ARG_NAME}" PREFIX "" SUFFIX ".mxe64"
                        LIBRARY_OUTPUT_DIRECTORY ${DP_MAX_EXTERNALS_DIR})
  install(TARGETS ${target} LIBRARY DESTINATION dp/externals COMPONENT max RUNTIME
          DESTINATION dp/externals COMPONENT max)
  set_property(GLOBAL APPEND PROPERTY DP_MAX_EXTERNALS ${target})
endfunction()
