# Packages the VS Code extension: its files put beside the bundled script
# and the engine in STAGE, then `vsce package` there. vsce takes
# SOURCE_DATE_EPOCH, where set, for every time stamp and sorts the
# files, so that one commit gives one .vsix; the modes are set here, so
# that the umask changes nothing.
#
#   cmake -DSOURCE=editors/vscode -DLICENSE=LICENSE -DSTAGE=stage
#         -DVSCE=vsce -DOUT=veldor-x.y.z.vsix -P package.cmake

cmake_minimum_required(VERSION 3.25)

foreach(file package.json README.md language-configuration.json
    syntaxes/veldor.tmLanguage.json)
  get_filename_component(folder "${STAGE}/${file}" DIRECTORY)
  file(COPY "${SOURCE}/${file}" DESTINATION "${folder}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
file(COPY "${LICENSE}" DESTINATION "${STAGE}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(CHMOD "${STAGE}/out/extension.js" "${STAGE}/out/web.js" "${STAGE}/out/engine.js"
  "${STAGE}/THIRD-PARTY-LICENSES.txt"
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C.UTF-8 TZ=UTC
    "${VSCE}" package --no-dependencies --allow-missing-repository
    --out "${OUT}"
  WORKING_DIRECTORY "${STAGE}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vsce package failed: ${status}")
endif()
