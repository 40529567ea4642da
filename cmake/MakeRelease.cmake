# Run by the release target (cmake/Release.cmake) with -DEXE=, -DSOURCE_DIR=, -DVERSION=,
# -DOUT_DIR= and the publisher's -DURL_BASE=, -DPACKAGE_ID=, -DPUBLISHER=, -DHOMEPAGE=,
# -DLICENSE=: stages the files, zips them, and writes the checksum and the Scoop and winget
# manifests beside the zip. Only CMake's own commands, so it runs the same on Linux and Windows.
foreach(var EXE SOURCE_DIR VERSION OUT_DIR URL_BASE PACKAGE_ID PUBLISHER HOMEPAGE LICENSE)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "MakeRelease.cmake: ${var} is not set")
  endif()
endforeach()

set(name "Quorlin-${VERSION}-win64")
set(work "${OUT_DIR}/release")
set(stage "${work}/${name}")
set(zip "${OUT_DIR}/${name}.zip")

file(REMOVE_RECURSE "${work}")
file(REMOVE "${zip}" "${zip}.sha256")
file(MAKE_DIRECTORY "${stage}")

get_filename_component(exeName "${EXE}" NAME)
if(NOT exeName STREQUAL "Quorlin.exe")
  message(FATAL_ERROR "MakeRelease.cmake: the program is ${exeName}, not Quorlin.exe")
endif()
file(COPY "${EXE}" "${SOURCE_DIR}/resources/Quorlin.html" DESTINATION "${stage}")
# The read-me files open in Notepad on every Windows: UTF-8 with a byte-order mark (kept from the
# source) and CR LF line ends.
foreach(lang en ja)
  configure_file("${SOURCE_DIR}/resources/release/README-${lang}.txt" "${stage}/README-${lang}.txt"
                 @ONLY NEWLINE_STYLE CRLF)
endforeach()

# Listed one by one, so that the zip holds these files in this order and nothing else.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E tar cf "${zip}" --format=zip
          "${name}/Quorlin.exe" "${name}/Quorlin.html" "${name}/README-en.txt"
          "${name}/README-ja.txt"
  WORKING_DIRECTORY "${work}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "MakeRelease.cmake: cannot make ${zip}")
endif()

file(SHA256 "${zip}" hash)
file(WRITE "${zip}.sha256" "${hash}  ${name}.zip\n")

# The package managers' manifests: the same version, address and hash.
set(RELEASE_NAME "${name}")
string(REGEX REPLACE "/+$" "" urlBase "${URL_BASE}")
set(ZIP_URL "${urlBase}/v${VERSION}/${name}.zip")
set(ZIP_SHA256 "${hash}")
string(TOUPPER "${hash}" ZIP_SHA256_UPPER)
set(manifests "${SOURCE_DIR}/resources/release")
configure_file("${manifests}/scoop/Quorlin.json.in" "${OUT_DIR}/Quorlin.json" @ONLY NEWLINE_STYLE LF)
set(winget "${OUT_DIR}/Quorlin-${VERSION}-winget")
file(REMOVE_RECURSE "${winget}")
foreach(part version installer locale.en-US locale.ja-JP)
  if(part STREQUAL "version")
    set(out "${winget}/${PACKAGE_ID}.yaml")
  else()
    set(out "${winget}/${PACKAGE_ID}.${part}.yaml")
  endif()
  configure_file("${manifests}/winget/${part}.yaml.in" "${out}" @ONLY NEWLINE_STYLE LF)
endforeach()
message(STATUS "Release: ${zip}")
message(STATUS "SHA-256: ${hash}")
message(STATUS "Scoop manifest: ${OUT_DIR}/Quorlin.json; winget manifests: ${winget}")
