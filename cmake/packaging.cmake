# SPDX-License-Identifier: MIT
# What the program installs, and the packages made from it: cpack -G DEB on POSIX
# (a Debian package), cpack -G ZIP for Windows (a folder to unpack anywhere).

set(CPACK_PACKAGE_NAME texchange)
set(CPACK_PACKAGE_VENDOR "the texchange developers")
set(CPACK_PACKAGE_CONTACT "texchange developers <${TEXCHANGE_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "rewrite German umlauts and sharp s in 8-bit LaTeX sources as TeX sequences")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")

# The same sources give the same packages: every entry records the build's time
# (cmake/source_date.cmake), and the folders made on installing have the same
# mode under any umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
configure_file(packaging/cpack_options.cmake.in ${PROJECT_BINARY_DIR}/packaging/cpack_options.cmake
               @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/packaging/cpack_options.cmake)

if(WIN32)
  install(TARGETS texchange texchange-batch RUNTIME DESTINATION .)
  # The texts a Windows user reads, with the line ends of Windows.
  configure_file(packaging/README-windows.txt ${PROJECT_BINARY_DIR}/packaging/README.txt @ONLY
                 NEWLINE_STYLE CRLF)
  configure_file(LICENSE ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/README.txt ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt
          DESTINATION .)
  install(FILES examples/kolvane.cfg examples/sample.tex DESTINATION examples)
  install(DIRECTORY examples/codepages DESTINATION examples)
  # texchange-batch finds the records by name in a folder beside it.
  install(DIRECTORY examples/codepages DESTINATION .)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_GENERATOR ZIP)
  # The zip lists its entries as the folder gives them, with their owner: a script
  # rewrites it in a fixed order and form.
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    configure_file(packaging/normalize_zip.cmake.in
                   ${PROJECT_BINARY_DIR}/packaging/normalize_zip.cmake @ONLY)
    set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/packaging/normalize_zip.cmake)
  else()
    message(STATUS "Python 3 was not found: the zip keeps the order and owners of its folder")
  endif()
else()
  include(GNUInstallDirs)
  install(TARGETS texchange texchange-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # A stripped program also loses the sections nothing reads: the compilers' names
  # and versions, and the empty note section.
  foreach(program texchange texchange-batch)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endif()")
  endforeach()

  # The man page and the changelog compressed as Debian wants them: the most, and
  # without a time stamp, so that each build gives the same bytes.
  set(packaging ${PROJECT_BINARY_DIR}/packaging)
  configure_file(packaging/copyright.in ${packaging}/copyright @ONLY)
  configure_file(packaging/changelog.in ${packaging}/changelog @ONLY)
  foreach(file ${PROJECT_SOURCE_DIR}/doc/texchange.1 ${PROJECT_SOURCE_DIR}/doc/texchange-batch.1
               ${packaging}/changelog)
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${packaging}/${name}.gz
                       COMMAND gzip -9n -c ${file} > ${packaging}/${name}.gz
                       DEPENDS ${file} VERBATIM)
    list(APPEND compressed ${packaging}/${name}.gz)
  endforeach()
  add_custom_target(compressed_documents ALL DEPENDS ${compressed})

  install(FILES ${packaging}/texchange.1.gz ${packaging}/texchange-batch.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${packaging}/copyright ${packaging}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The configurations are the program's data, which a system keeps when it drops
  # the documentation; the folder of examples holds a source to try and a README
  # that says where they are.
  install(DIRECTORY examples/codepages DESTINATION ${CMAKE_INSTALL_DATADIR}/texchange)
  install(FILES examples/kolvane.cfg examples/sample.tex DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
  install(FILES packaging/examples-README DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples RENAME README)

  # lintian's overrides, with the reason of each, belong to the Debian package alone:
  # an installation from the sources leaves them out.
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME texchange COMPONENT debian EXCLUDE_FROM_ALL)
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${PROJECT_BINARY_DIR};texchange;ALL;/;${PROJECT_BINARY_DIR};texchange;debian;/")

  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "texchange converts LaTeX sources written in an 8-bit code page (CP437,\nCP850, CP852, ISO-8859-1, Windows-1252, Mac Roman, HP Roman-8) so that\nthey typeset anywhere: each German umlaut and sharp s becomes its TeX\nsequence, and long lines are broken at blanks, never inside a comment.\nThe package also holds texchange-batch, which converts the files named on\nits command line the same way.")
  set(CPACK_DEBIAN_PACKAGE_SECTION tex)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_GENERATOR DEB)
endif()

include(CPack)
