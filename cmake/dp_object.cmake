# dp_add_object(TARGET plus NAME dp.plus~ DSP plus.cpp CLASS plus_class.cpp [LIBS ...])
#
# An object is built twice over: its record and perform routines (DSP) as a static library
# (linked into its plug-in, and into the benchmarks and tests that call perform routines
# directly), and its plug-in, "<NAME>.mxl", which holds that library and the object's class
# file (main, the new method, the dsp method, help texts) and exports only main. With DP_PD,
# the same two also make its Pd external (cmake/dp_pd_external.cmake); with DP_PD_ONLY, that is
# all they make; with DP_MAX_ONLY they make its Max plug-in for Windows and nothing else.
function(dp_add_object)
  cmake_parse_arguments(ARG "" "TARGET;NAME" "DSP;CLASS;LIBS" ${ARGN})
  set(dsp dp_dsp_${ARG_TARGET})
  add_library(${dsp} STATIC ${ARG_DSP})
  target_link_libraries(${dsp} PUBLIC dp_framework ${ARG_LIBS})
  target_include_directories(${dsp} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  dp_object_code_options(${dsp})

  # The Windows build makes the Max plug-in alone (cmake/dp_max_external.cmake).
  if(DP_MAX_ONLY)
    dp_add_max_external(NAME ${ARG_NAME} SOURCES ${ARG_CLASS} LIBS ${dsp})
    return()
  endif()

  set_property(GLOBAL APPEND PROPERTY DP_OBJECT_DSP ${dsp})
  # The same class file and DSP library as a Pd external.
  if(DP_PD)
    dp_add_pd_external(NAME ${ARG_NAME} SOURCES ${ARG_CLASS} LIBS ${dsp})
  endif()
  if(DP_PD_ONLY)
    return()
  endif()

  set(plugin dp_plugin_${ARG_TARGET})
  add_library(${plugin} MODULE ${ARG_CLASS})
  target_link_libraries(${plugin} PRIVATE ${dsp} dp_standin)
  # Only main leaves the plug-in. GCC gives the resolvers of target_clones routines default
  # visibility whatever the visibility settings say; the version script hides them too.
  target_link_options(${plugin} PRIVATE
                      -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/plugin_exports.map)
  set_property(TARGET ${plugin} APPEND PROPERTY LINK_DEPENDS
               ${PROJECT_SOURCE_DIR}/cmake/plugin_exports.map)
  dp_object_code_options(${plugin})
  set_target_properties(${plugin} PROPERTIES OUTPUT_NAME "${ARG_NAME}" PREFIX "" SUFFIX ".mxl")

  set_property(GLOBAL APPEND PROPERTY DP_PLUGINS ${plugin})
endfunction()

# Object code: position independent, hidden symbols (a host that loads plug-ins with global
# scope must not let one plug-in's helper stand in for another's), optimised so that the
# per-sample loops vectorise.
function(dp_object_code_options target)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O3> -fno-math-errno)
endfunction()
