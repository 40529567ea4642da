# The release a user downloads, made by `cmake --build <Windows build> --target release`:
#   Quorlin-<version>-win64.zip          Quorlin.exe, the help page and the read-me files, in a
#                                        folder of the same name
#   Quorlin-<version>-win64.zip.sha256   its SHA-256 checksum, in the form `sha256sum -c` reads
# both in the build folder. The version is project(VERSION) of the top CMakeLists.txt.
set(QUORLIN_RELEASE_NAME "Quorlin-${PROJECT_VERSION}-win64")
set(QUORLIN_RELEASE_ZIP "${CMAKE_BINARY_DIR}/${QUORLIN_RELEASE_NAME}.zip")
set(QUORLIN_RELEASE_FILES
  ${PROJECT_SOURCE_DIR}/resources/Quorlin.html
  ${PROJECT_SOURCE_DIR}/resources/release/README-en.txt
  ${PROJECT_SOURCE_DIR}/resources/release/README-ja.txt)

add_custom_command(
  OUTPUT ${QUORLIN_RELEASE_ZIP} ${QUORLIN_RELEASE_ZIP}.sha256
  COMMAND ${CMAKE_COMMAND}
    -DEXE=$<TARGET_FILE:Quorlin>
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DVERSION=${PROJECT_VERSION}
    -DOUT_DIR=${CMAKE_BINARY_DIR}
    -P ${PROJECT_SOURCE_DIR}/cmake/MakeRelease.cmake
  DEPENDS Quorlin ${QUORLIN_RELEASE_FILES} ${PROJECT_SOURCE_DIR}/cmake/MakeRelease.cmake
  COMMENT "Making ${QUORLIN_RELEASE_NAME}.zip"
  VERBATIM)
add_custom_target(release DEPENDS ${QUORLIN_RELEASE_ZIP} ${QUORLIN_RELEASE_ZIP}.sha256)
