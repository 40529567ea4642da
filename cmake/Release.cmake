# The release a user downloads, made by `cmake --build <Windows build> --target release`:
#   Quorlin-<version>-win64.zip          Quorlin.exe, the help page and the read-me files, in a
#                                        folder of the same name
#   Quorlin-<version>-win64.zip.sha256   its SHA-256 checksum, in the form `sha256sum -c` reads
#   Quorlin.json                         a Scoop manifest for the zip
#   Quorlin-<version>-winget/            a winget manifest set for the zip (version, installer and
#                                        locale files)
# all in the build folder. The version is project(VERSION) of the top CMakeLists.txt; the
# manifests carry it and the zip's SHA-256, and are written anew with every zip.
#
# Where the publisher puts the zips, and who they are: set these once (the defaults are
# placeholders). A zip's address is <QUORLIN_RELEASE_URL_BASE>/v<version>/Quorlin-<version>-win64.zip.
set(QUORLIN_RELEASE_URL_BASE "https://example.invalid/quorlin/releases/download" CACHE STRING
    "Address of the folder that holds one folder v<version> per release (placeholder)")
set(QUORLIN_PACKAGE_IDENTIFIER "Publisher.Quorlin" CACHE STRING
    "winget package identifier, Publisher.Package (placeholder)")
set(QUORLIN_PUBLISHER "Publisher" CACHE STRING "Publisher's name in the manifests (placeholder)")
set(QUORLIN_HOMEPAGE "https://example.invalid/quorlin" CACHE STRING
    "Home page in the manifests (placeholder)")
set(QUORLIN_LICENSE "Freeware (placeholder)" CACHE STRING "Licence named in the manifests")

set(QUORLIN_RELEASE_NAME "Quorlin-${PROJECT_VERSION}-win64")
set(QUORLIN_RELEASE_ZIP "${CMAKE_BINARY_DIR}/${QUORLIN_RELEASE_NAME}.zip")
set(QUORLIN_WINGET_DIR "${CMAKE_BINARY_DIR}/Quorlin-${PROJECT_VERSION}-winget")
set(QUORLIN_RELEASE_FILES
  ${PROJECT_SOURCE_DIR}/resources/Quorlin.html
  ${PROJECT_SOURCE_DIR}/resources/release/README-en.txt
  ${PROJECT_SOURCE_DIR}/resources/release/README-ja.txt
  ${PROJECT_SOURCE_DIR}/resources/release/scoop/Quorlin.json.in
  ${PROJECT_SOURCE_DIR}/resources/release/winget/version.yaml.in
  ${PROJECT_SOURCE_DIR}/resources/release/winget/installer.yaml.in
  ${PROJECT_SOURCE_DIR}/resources/release/winget/locale.en-US.yaml.in
  ${PROJECT_SOURCE_DIR}/resources/release/winget/locale.ja-JP.yaml.in)

add_custom_command(
  OUTPUT ${QUORLIN_RELEASE_ZIP} ${QUORLIN_RELEASE_ZIP}.sha256 ${CMAKE_BINARY_DIR}/Quorlin.json
         ${QUORLIN_WINGET_DIR}/${QUORLIN_PACKAGE_IDENTIFIER}.yaml
  COMMAND ${CMAKE_COMMAND}
    -DEXE=$<TARGET_FILE:Quorlin>
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DVERSION=${PROJECT_VERSION}
    -DOUT_DIR=${CMAKE_BINARY_DIR}
    -DURL_BASE=${QUORLIN_RELEASE_URL_BASE}
    -DPACKAGE_ID=${QUORLIN_PACKAGE_IDENTIFIER}
    -DPUBLISHER=${QUORLIN_PUBLISHER}
    -DHOMEPAGE=${QUORLIN_HOMEPAGE}
    -DLICENSE=${QUORLIN_LICENSE}
    -P ${PROJECT_SOURCE_DIR}/cmake/MakeRelease.cmake
  DEPENDS Quorlin ${QUORLIN_RELEASE_FILES} ${PROJECT_SOURCE_DIR}/cmake/MakeRelease.cmake
  COMMENT "Making ${QUORLIN_RELEASE_NAME}.zip"
  VERBATIM)
add_custom_target(release DEPENDS ${QUORLIN_RELEASE_ZIP} ${QUORLIN_RELEASE_ZIP}.sha256
                                  ${CMAKE_BINARY_DIR}/Quorlin.json
                                  ${QUORLIN_WINGET_DIR}/${QUORLIN_PACKAGE_IDENTIFIER}.yaml)
