# The Debian package of the suite, built by CPack from the install rules
# (scripts/package.sh). Its dependencies on libraries come from
# dpkg-shlibdeps; only what the programs load by name is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaly)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tessaly maintainers")
set(CPACK_PACKAGE_CONTACT "Tessaly maintainers <maintainers@users.noreply.c-seed-b7de9f3a.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "enterprise messenger for Korean-speaking organisations")
set(CPACK_PACKAGE_DESCRIPTION "Tessaly logs in to an organisation's messenger server and shows its
organisation chart and the user's buddy groups. Users chat one-to-one and
in groups, send notes and files, and keep every conversation in an
archive. The suite installs as one program folder with Launcher, which
starts the client, and its updater Upsprig.")
# The program folder is the package's prefix; the links, desktop entries and
# icons name their own absolute folders.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the suite's own libraries beside the programs
# through their RUNPATH $ORIGIN.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The windows name their Korean faces by family (Noto Sans CJK KR, then
# NanumGothic): without one of them Korean text has no glyphs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-nanum")
# Qt's own dialogs speak Korean with Qt's catalogue "qtbase_ko.qm", and
# links and files open through xdg-open; both are found by name at run time.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")

include(CPack)

# What Debian wants beside every package: the copyright file and the
# changelog, compressed the way it reads them.
set(tessaly_debian_doc ${TESSALY_DATA_DIR}/doc/${CPACK_PACKAGE_NAME})
set(tessaly_changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${tessaly_changelog}
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/debian/changelog > ${tessaly_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
  COMMENT "Compressing the package's changelog")
add_custom_target(tessaly_package_changelog ALL DEPENDS ${tessaly_changelog})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${tessaly_changelog}
  DESTINATION ${tessaly_debian_doc})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/lintian-overrides
  DESTINATION ${TESSALY_DATA_DIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME})
