# What each build installs and packages, over the one list of commands
# VELDOR_COMMANDS (each with its manual page doc/NAME.1.in):
# - Linux: the Debian layout, `cpack -G DEB`: the commands in bin/, their
#   manual pages compressed, the copyright file and the changelog, the
#   README, to which the manual pages send their readers, the
#   examples, and the files of Vim, Neovim and Emacs (editors/);
# - Windows: a zip of the commands beside README.md, LICENSE and
#   CHANGELOG.md, `cpack -G ZIP`;
# - the web page (Emscripten): a zip of its folder and LICENSE.
# CPack honours SOURCE_DATE_EPOCH for every time stamp in the archives,
# and the files made here hold none, so the same commit gives the same
# packages.
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME veldor)
set(CPACK_PACKAGE_VENDOR "VELDOR maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "labels and jumps for calculator program text")
set(CPACK_PACKAGE_DESCRIPTION
  "VELDOR cuts one long program of a stack-oriented calculator language,\n\
written with GLABEL and GOTOGL, into segments stored under variables of\n\
their own, and writes each jump as a jump line, as DOS text ready to load\n\
onto the calculator.\n\
With it come a checker and a language server, and for the editors:\n\
Vim and Neovim runtime files (detection, syntax, the checker as compiler,\n\
an ftplugin, a Neovim Lua module that starts the server) and an Emacs\n\
mode (veldor-mode.el, with font-lock, imenu, compile and Eglot).")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
  "VELDOR maintainers <maintainers@users.noreply.c-seed-bb561f73.example>")
set(CPACK_STRIP_FILES ON)
# Directories as Debian and any archive expect them, whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Settings that cpack can only know when it runs (see the file).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_options.cmake)

if(EMSCRIPTEN)
  # The page's folder, as it is, and the licence beside index.html.
  install(DIRECTORY ${PROJECT_BINARY_DIR}/site/ DESTINATION .)
  install(FILES LICENSE DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_STRIP_FILES OFF)
  set(CPACK_PACKAGE_FILE_NAME veldor-${PROJECT_VERSION}-web)
elseif(WIN32)
  # What a Windows user unpacks: the programs and the three texts.
  install(TARGETS ${VELDOR_COMMANDS} RUNTIME DESTINATION .)
  install(FILES README.md LICENSE CHANGELOG.md DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME veldor-${PROJECT_VERSION}-windows-x86_64)
else()
  find_program(GZIP gzip REQUIRED)
  set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})
  set(gzip_files)

  # Each command and its manual page, which states the version.
  install(TARGETS ${VELDOR_COMMANDS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  foreach(command IN LISTS VELDOR_COMMANDS)
    configure_file(doc/${command}.1.in ${command}.1 @ONLY)
    list(APPEND gzip_files ${command}.1)
    install(FILES ${PROJECT_BINARY_DIR}/${command}.1.gz
      DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()

  # The licence and the changelog in Debian's forms, made from LICENSE and
  # CHANGELOG.md.
  add_custom_command(OUTPUT copyright
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/LICENSE
      -DOUT=copyright -DUPSTREAM=${PROJECT_NAME}
      -P ${PROJECT_SOURCE_DIR}/cmake/debian_copyright.cmake
    DEPENDS LICENSE cmake/debian_copyright.cmake
    VERBATIM)
  add_custom_command(OUTPUT changelog
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/CHANGELOG.md
      -DOUT=changelog -DPACKAGE=${CPACK_PACKAGE_NAME}
      -DMAINTAINER=${CPACK_DEBIAN_PACKAGE_MAINTAINER}
      -P ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
    DEPENDS CHANGELOG.md cmake/debian_changelog.cmake
    VERBATIM)
  list(APPEND gzip_files changelog)
  install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
    DESTINATION ${doc_dir})

  # The README and the example programs it runs, as they stand.
  file(GLOB examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.txt)
  install(FILES README.md DESTINATION ${doc_dir})
  install(FILES ${examples} DESTINATION ${doc_dir}/examples)

  # The editors' files, where Debian's editors look for them: Vim's
  # runtime files in its vimfiles, the same for Neovim in its site folder
  # with the Lua module that starts the server, and the Emacs mode in
  # site-lisp.
  foreach(vim_folder IN ITEMS vim/vimfiles nvim/site)
    foreach(kind IN ITEMS ftdetect syntax compiler ftplugin)
      install(FILES editors/vim/${kind}/veldor.vim
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/${vim_folder}/${kind})
    endforeach()
  endforeach()
  install(FILES editors/vim/lua/veldor.lua
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/nvim/site/lua)
  install(FILES editors/emacs/veldor-mode.el
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/emacs/site-lisp)

  set(gzipped)
  foreach(file IN LISTS gzip_files)
    add_custom_command(OUTPUT ${file}.gz
      COMMAND ${CMAKE_COMMAND} -DGZIP=${GZIP} -DIN=${file} -DOUT=${file}.gz
        -P ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
      DEPENDS ${PROJECT_BINARY_DIR}/${file} cmake/gzip.cmake
      VERBATIM)
    list(APPEND gzipped ${PROJECT_BINARY_DIR}/${file}.gz)
  endforeach()
  add_custom_target(veldor_documents ALL
    DEPENDS ${gzipped} ${PROJECT_BINARY_DIR}/copyright)

  # The Debian package. Its architecture is the one built for, also when
  # cross-compiling, where dpkg would name the machine's own.
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  endif()
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # Cross-built: the dependencies come from the target's libraries in the
  # cross compiler's tree (cmake/cpack_options.cmake).
  if(CMAKE_CROSSCOMPILING)
    list(GET CMAKE_FIND_ROOT_PATH 0 target_root)
    set(CPACK_VELDOR_CROSS_LIBRARY_DIR ${target_root}/lib)
    list(TRANSFORM VELDOR_COMMANDS PREPEND ${PROJECT_BINARY_DIR}/
      OUTPUT_VARIABLE CPACK_VELDOR_BINARIES)
  endif()
endif()

include(CPack)

# The list for the scripts (tests/package_test.sh, dist.sh), a name a line.
list(JOIN VELDOR_COMMANDS "\n" command_lines)
file(CONFIGURE OUTPUT commands.txt CONTENT "${command_lines}\n")
