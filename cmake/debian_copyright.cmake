# Writes Debian's machine-readable copyright file from LICENSE, the MIT
# licence, which Debian names Expat: its copyright line becomes the
# Copyright field and the rest its licence text.
#   cmake -DIN=LICENSE -DOUT=copyright -DUPSTREAM=name -P debian_copyright.cmake
file(READ "${IN}" licence)
if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]*)\n\n(.*[^\n])\n*$")
  message(FATAL_ERROR "${IN}: no \"Copyright (c) YEAR HOLDER\" line")
endif()
set(holder "${CMAKE_MATCH_1}")
set(body "${CMAKE_MATCH_2}")
# Continuation lines start with a space; an empty one is a lone ".".
string(REPLACE "\n\n" "\n.\n" body "${body}")
string(REPLACE "\n" "\n " body "${body}")
file(WRITE "${OUT}"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${UPSTREAM}

Files: *
Copyright: ${holder}
License: Expat
 ${body}
")
