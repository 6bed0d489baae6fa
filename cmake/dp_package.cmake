# The package as the host's packages are laid out: package-info.json at the top, the plug-ins
# in externals/, a help patch per object in help/, the reference pages under docs/refpages/ and
# the example patches in examples/.
#
#   cmake --install build --component package --prefix PACKAGES_FOLDER/dp
#                                                        a package folder of its own
#   ninja -C build externals                             the plug-ins into this checkout's
#                                                        externals/, so the checkout is one
get_property(dp_package_plugins GLOBAL PROPERTY DP_PLUGINS)
install(FILES ${PROJECT_SOURCE_DIR}/package-info.json ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION . COMPONENT package)
# Copied as built: a plug-in needs nothing but the host that loads it.
foreach(plugin ${dp_package_plugins})
  install(PROGRAMS $<TARGET_FILE:${plugin}> DESTINATION externals COMPONENT package)
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/help/ DESTINATION help COMPONENT package)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION docs COMPONENT package)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples COMPONENT package)

set(dp_package_copies)
foreach(plugin ${dp_package_plugins})
  list(APPEND dp_package_copies COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${plugin}>
       ${PROJECT_SOURCE_DIR}/externals/)
endforeach()
add_custom_target(externals
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_SOURCE_DIR}/externals
  ${dp_package_copies}
  COMMENT "Copying the plug-ins into externals/")
if(dp_package_plugins)
  add_dependencies(externals ${dp_package_plugins})
endif()
