# Install rules for the desktop integration files and the Debian package (cpack -G DEB).
# The package holds whatever the project installs: an executable added anywhere with
# install(TARGETS ...) comes along without a change here.

# Rendered at build time from data/ferrowick.svg, whose shapes need no fonts.
set(FERROWICK_ICON_SIZES 16 32 48 64 128 256)
if(FERROWICK_UI)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  set(icon_outputs)
  foreach(size IN LISTS FERROWICK_ICON_SIZES)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/ferrowick.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${CMAKE_SOURCE_DIR}/data/ferrowick.svg
      DEPENDS ${CMAKE_SOURCE_DIR}/data/ferrowick.svg
      COMMENT "Rendering the ${size} px icon" VERBATIM)
    list(APPEND icon_outputs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(ferrowick_icons ALL DEPENDS ${icon_outputs})

  install(FILES data/ferrowick.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES data/ferrowick.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # AppStream wants the file named after the component's ID.
  install(FILES data/ferrowick.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
    RENAME local.ferrowick.ferrowick.metainfo.xml)
endif()

# Debian keeps manual pages and changelogs compressed, without a time stamp (gzip -n).
find_program(GZIP gzip REQUIRED)
set(man_gz ${CMAKE_BINARY_DIR}/man/ferrowick.1.gz)
set(changelog_gz ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${man_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/docs/ferrowick.1 > ${man_gz}
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/ferrowick.1 VERBATIM)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/docs/changelog > ${changelog_gz}
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/changelog VERBATIM)
add_custom_target(ferrowick_docs ALL DEPENDS ${man_gz} ${changelog_gz})
install(FILES ${man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(FERROWICK_UI)
  # The desktop program has no manual page of its own: ferrowick(1) covers it.
  install(FILES data/ferrowick.lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ferrowick)
endif()
install(FILES docs/manual.html docs/copyright ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# A build-tree run finds the manual beside the executable, as an installed one finds it in
# ../share/doc/ferrowick.
configure_file(docs/manual.html ${CMAKE_BINARY_DIR}/docs/manual.html COPYONLY)

set(CPACK_PACKAGE_NAME ferrowick)
set(CPACK_PACKAGE_VENDOR "The Ferrowick developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "loan database with payment, amortization and cost reports")
set(CPACK_PACKAGE_DESCRIPTION "\
Ferrowick keeps a small database of mortgages and other instalment loans and
answers questions about them: the monthly payment, the remaining balance, a
yearly amortization schedule, the equity, the cost of a loan, what prepayments
save and a rate comparison table. Reports are plain text that can be edited,
printed or saved. The same reports are available from the command line.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Ferrowick Maintainers <maintainers@ferrowick.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; Qt's platform plugins are loaded at run time, so
# no library check can see them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(FERROWICK_UI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
include(CPack)
