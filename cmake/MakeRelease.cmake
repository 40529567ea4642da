# Run by the release target (cmake/Release.cmake) with -DEXE=, -DSOURCE_DIR=, -DVERSION= and
# -DOUT_DIR=: stages the files, zips them and writes the checksum beside the zip. Only CMake's
# own commands, so it runs the same on Linux and Windows.
foreach(var EXE SOURCE_DIR VERSION OUT_DIR)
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
message(STATUS "Release: ${zip}")
message(STATUS "SHA-256: ${hash}")
