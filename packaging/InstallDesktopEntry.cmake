# Runs at install time (from install(CODE), see CMakeLists.txt): writes the
# menu entry with the absolute path of the installed program and installs it.
# The prefix is read here, not at configure time, because
# `cmake --install <build> --prefix <dir>` replaces it when installing.
# DESTDIR (staged installs for packages) is left out of the path: the program
# runs from the prefix once the package is unpacked.

# The path `dir` names once installed under the prefix (an absolute dir stays).
function(dopas_installed_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(path "${dir}")
  else()
    set(path "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  cmake_path(ABSOLUTE_PATH path NORMALIZE)
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# The Exec value that starts `program`: a path with characters the desktop
# entry format reserves is double-quoted with ", `, $ and \ escaped; then, as
# for every string value, % is doubled and \ doubled once more.
function(dopas_desktop_exec out program)
  if(program MATCHES "[\n\r]")
    message(FATAL_ERROR "The install prefix holds a line break: ${program}")
  endif()
  set(exec "${program}")
  if(exec MATCHES "[ \t\"'\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" exec "${exec}")
    set(exec "\"${exec}\"")
  endif()
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "%" "%%" exec "${exec}")
  set(${out} "${exec}" PARENT_SCOPE)
endfunction()

function(dopas_install_desktop_entry template output bindir datadir)
  dopas_installed_path(program "${bindir}/dopas")
  dopas_installed_path(applications "${datadir}/applications")
  dopas_desktop_exec(DOPAS_DESKTOP_EXEC "${program}")
  configure_file("${template}" "${output}" @ONLY)
  file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${output}")
  # file(INSTALL) lists what it installs for install_manifest.txt in this
  # scope: hand the list up so that the entry is listed too.
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()
