# Run by `cmake --install` and cpack: the desktop entry names the program where this
# install puts it, which only the install knows (the package installs under /usr, a plain
# install under the prefix given then). The install rule sets plumaro_desktop_template,
# plumaro_bindir, plumaro_applications_dir and plumaro_work_dir.
get_filename_component(program "${plumaro_bindir}/plumaro" ABSOLUTE
                       BASE_DIR "${CMAKE_INSTALL_PREFIX}")

# An Exec argument as desktop entries take it: quoted when it holds anything beyond
# the plain characters of a path, then escaped again as a string value.
if(program MATCHES "^[A-Za-z0-9/._+-]+$")
  set(PLUMARO_EXEC "${program}")
else()
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${program}")
  string(REPLACE "\\" "\\\\" quoted "\"${quoted}\"")
  string(REPLACE "%" "%%" PLUMARO_EXEC "${quoted}")
endif()

# One folder per program path: installs running at once write equal bytes, if any.
string(MD5 key "${program}")
set(entry "${plumaro_work_dir}/${key}/plumaro.desktop")
configure_file("${plumaro_desktop_template}" "${entry}" @ONLY)
get_filename_component(destination "${plumaro_applications_dir}" ABSOLUTE
                       BASE_DIR "${CMAKE_INSTALL_PREFIX}")
file(INSTALL "${entry}" DESTINATION "${destination}")
