# Fails when a file of the domain library includes a header of Qt Gui or Qt
# Widgets. Run at build time by the korvane_domain target:
#   cmake -DSOURCES=<list file> -DFORBIDDEN=<list file> -DSTAMP=<file> -P check_domain_includes.cmake
# SOURCES holds one source path a line; FORBIDDEN one header name a line
# (QWidget, QtWidgets/QWidget, QPainter, ...).
file(STRINGS "${SOURCES}" sources)
file(STRINGS "${FORBIDDEN}" forbidden)
list(TRANSFORM forbidden PREPEND "|")
string(JOIN "" alternatives ${forbidden})
string(SUBSTRING "${alternatives}" 1 -1 alternatives)
set(failures "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*<[^>]+>")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>.*" "\\1" header "${line}")
    if(header MATCHES "^(QtGui|QtWidgets|QtPrintSupport)/" OR header MATCHES "^(${alternatives})$")
      string(APPEND failures "\n  ${source}: #include <${header}>")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "Domain code includes Qt Gui or Widgets headers; move it to the UI layer:${failures}")
endif()
file(TOUCH "${STAMP}")
