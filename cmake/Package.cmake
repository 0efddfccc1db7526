# What a program that embeds the layer builds against, in an installed tree: the CMake package Tarn, whose Tarn::Tarn
# brings the headers, the platform and Qt Core, and the same for pkg-config as tarn.pc. Both find the tree from where
# they lie, so that `cmake --install --prefix` may put it anywhere. Each asks for at least the Qt that the tree was built
# with.

include(CMakePackageConfigHelpers)

set(packageFolder lib/cmake/Tarn)
install(EXPORT TarnTargets NAMESPACE Tarn:: FILE TarnTargets.cmake DESTINATION ${packageFolder})
configure_package_config_file(cmake/TarnConfig.cmake.in TarnConfig.cmake INSTALL_DESTINATION ${packageFolder})
write_basic_package_version_file(TarnConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TarnConfig.cmake ${PROJECT_BINARY_DIR}/TarnConfigVersion.cmake
        DESTINATION ${packageFolder})

configure_file(cmake/tarn.pc.in tarn.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tarn.pc DESTINATION lib/pkgconfig)
