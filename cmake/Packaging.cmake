# Debian package of everything installed: `cpack -G DEB` in the build folder
# (scripts/package.sh). Included after src/ so that the targets are known.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mokuji)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "MOKUJI developers")
# Placeholder address, as for the AppStream id: the project has no domain yet.
set(CPACK_PACKAGE_CONTACT "MOKUJI developers <mokuji@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for the source of Visual Basic 5/6 projects")
# Lines of the long description, kept under 80 columns as dpkg shows them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "MOKUJI lists the forms of a Visual Basic 5/6 project (*.vbp), the declarations"
  "section and procedures of a form with their line numbers, and the code of each"
  "procedure. From any line it starts your own editor on that line, and it starts"
  "the Visual Basic environment to run, make or open the project. Files are read"
  "in the locale's ANSI code page (Shift-JIS / CP932 for Japanese). The interface"
  "is Japanese.")
if(TARGET mokuji-index)
  string(APPEND CPACK_PACKAGE_DESCRIPTION "\n\n"
    "mokuji-index writes a tags file of a project's procedures, without a window.")
endif()
if(TARGET mokuji-lsp)
  string(APPEND CPACK_PACKAGE_DESCRIPTION "\n"
    "mokuji-lsp is a language server of whole projects for any LSP editor.")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the Japanese gothic the fonts fall
# back to, Qt's Japanese translation (qtbase_ja.qm) and the xcb platform plugin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-translations-l10n, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
