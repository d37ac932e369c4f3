# The Debian package, made by `cpack -G DEB` in a build configured for it:
#   cmake -S . -B build-deb -DCMAKE_INSTALL_PREFIX=/usr -DDOPAS_DEFAULT_VERSION_CHECK=OFF \
#         -DDOPAS_BUILD_TESTS=OFF -DDOPAS_BUILD_BENCH=OFF
#   cmake --build build-deb -j2 && (cd build-deb && cpack -G DEB)
# It holds what `cmake --install` installs, with the Debian copyright file
# and changelog, and is named dopasowik_<version>_<architecture>.deb.

include("${CMAKE_CURRENT_LIST_DIR}/Names.cmake")

# The changelog's date, in the form Debian's changelog takes, from the
# release date (the day of the week by Sakamoto's method).
if(NOT DOPAS_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "DOPAS_RELEASE_DATE must read YYYY-MM-DD: ${DOPAS_RELEASE_DATE}")
endif()
math(EXPR dopas_year "${CMAKE_MATCH_1}")
math(EXPR dopas_month "1${CMAKE_MATCH_2} - 100")
math(EXPR dopas_day "1${CMAKE_MATCH_3} - 100")
set(dopas_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
math(EXPR dopas_index "${dopas_month} - 1")
list(GET dopas_offsets ${dopas_index} dopas_offset)
set(dopas_y ${dopas_year})
if(dopas_month LESS 3)
  math(EXPR dopas_y "${dopas_year} - 1")
endif()
math(EXPR dopas_weekday "(${dopas_y} + ${dopas_y} / 4 - ${dopas_y} / 100 + ${dopas_y} / 400 + ${dopas_offset} + ${dopas_day}) % 7")
set(dopas_weekdays Sun Mon Tue Wed Thu Fri Sat)
set(dopas_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET dopas_weekdays ${dopas_weekday} dopas_weekday_name)
list(GET dopas_months ${dopas_index} dopas_month_name)
set(DOPAS_CHANGELOG_DATE "${dopas_weekday_name}, ${CMAKE_MATCH_3} ${dopas_month_name} ${dopas_year} 00:00:00 +0000")

set(dopas_debian_dir "${PROJECT_BINARY_DIR}/packaging/debian")
configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in" "${dopas_debian_dir}/copyright" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in" "${dopas_debian_dir}/changelog" @ONLY)
add_custom_command(OUTPUT "${dopas_debian_dir}/changelog.gz"
  COMMAND "${DOPAS_GZIP}" -9nc "${dopas_debian_dir}/changelog" > "${dopas_debian_dir}/changelog.gz"
  DEPENDS "${dopas_debian_dir}/changelog"
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS "${dopas_debian_dir}/changelog.gz")
install(FILES "${dopas_debian_dir}/copyright" "${dopas_debian_dir}/changelog.gz" DESTINATION "${DOPAS_DOC_DIR}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dopasowik)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${DOPAS_AUTHOR_NAME}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${DOPAS_SUMMARY}")
# The extended description: CPack puts the summary before it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Dopasowik fits a polynomial to up to 1000 measured points by the method of
least squares and shows the polynomial term by term with its largest and
smallest deviation, a chart of the points, the curve and the deviations, and
the statistics of the fit. The interface is in Polish.

The package holds the desktop program dopas and the command-line program
dopas-fit, which prints the same result for scripts.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DOPAS_AUTHOR_NAME} <${DOPAS_AUTHOR_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${DOPAS_HOME_PAGE}")
# The libraries the programs link come from dpkg-shlibdeps; the window needs
# Qt's platform plugins as well, which nothing links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's own Polish texts: without them Qt's dialogs speak English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The settings defaults are a configuration file of the administrator's:
# an upgrade keeps their edits.
if(NOT DOPAS_DEFAULT_VERSION_CHECK)
  file(WRITE "${dopas_debian_dir}/conffiles" "${DOPAS_DEFAULTS_FILE}\n")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${dopas_debian_dir}/conffiles")
endif()
include(CPack)
