# The Max package folder dp/ (scripts/max-windows-package writes it): package-info.json for
# Windows x64, the plug-ins in externals/ (installed by dp_add_max_external), a help patch per
# object in help/, the reference pages and the Markdown pages under docs/.
#
#   cmake --install build-max --component max --prefix FOLDER      writes FOLDER/dp/
file(READ ${PROJECT_SOURCE_DIR}/package-info.json dp_package_info)
string(JSON dp_package_info SET "${dp_package_info}" os
       [=[{"windows": {"platform": ["x64"], "min_version": "none"}}]=])
string(JSON dp_package_info SET "${dp_package_info}" package_extra externals
       [=["plug-ins (.mxe64) for Max on Windows x64"]=])
string(JSON dp_package_info REMOVE "${dp_package_info}" package_extra examples)
file(WRITE ${CMAKE_BINARY_DIR}/max/package-info.json "${dp_package_info}\n")
install(FILES ${CMAKE_BINARY_DIR}/max/package-info.json ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION dp COMPONENT max)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/help/ DESTINATION dp/help COMPONENT max)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION dp/docs COMPONENT max)
