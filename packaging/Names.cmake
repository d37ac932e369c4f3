# What the install rules (CMakeLists.txt here) and the Debian package
# (DebianPackage.cmake) both name, set in one place and included by each.

# The one-line summary of the program: the name line of its manual page and
# the summary of the package.
set(DOPAS_SUMMARY "fit a polynomial to measured points by least squares")
# The documentation folder: the bundled example, the copyright file and the
# changelog.
set(DOPAS_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/dopasowik")
# The installed read-only settings defaults (with the start-up version check
# off), a configuration file of the package.
set(DOPAS_DEFAULTS_FILE "${DOPAS_INSTALL_CONFIG_DIR}/Dopasowik/dopas.ini")
# gzip compresses the manual pages and the changelog.
find_program(DOPAS_GZIP gzip REQUIRED)
