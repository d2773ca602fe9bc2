# Writes the Debian changelog of a native package from CHANGELOG.md, so
# that the two cannot drift apart. CHANGELOG.md holds, newest first,
#   ## 1.1.0 (2026-12-23)
#   - an entry, continued on lines
#     indented by two spaces
# and anything before the first "## " heading is its introduction. An
# "## Unreleased" heading above the releases holds what the next release
# will bring: the package, which is a release, leaves it out.
#   cmake -DIN=CHANGELOG.md -DOUT=changelog -DPACKAGE=name
#         -DMAINTAINER="Name <address>" -P debian_changelog.cmake

# The day of the week of a date, as Debian's date line names it
# (Sakamoto's rule for the Gregorian calendar).
function(day_of_week year month day result)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday
    "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${weekday} name)
  set(${result} ${name} PARENT_SCOPE)
endfunction()

set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)

# Ends the entry under way, if any, with its maintainer and date line.
macro(close_entry)
  if(version)
    string(APPEND text "\n -- ${MAINTAINER}  ${date_line}\n")
  endif()
endmacro()

file(STRINGS "${IN}" lines ENCODING UTF-8)

# The date of every release, newest first. A release is stamped at
# midnight, and an hour later for each older release of the same day, so
# that every entry is newer than the one after it, as Debian's tools ask.
set(heading "^## ([0-9][^ ]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
set(dates "")
foreach(line IN LISTS lines)
  if(line MATCHES "${heading}")
    list(APPEND dates "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
  endif()
endforeach()
set(release 0)

set(text "")
set(version "")
foreach(line IN LISTS lines)
  # Markdown's code marks mean nothing in a plain-text changelog.
  string(REPLACE "`" "" line "${line}")
  if(line MATCHES "${heading}")
    close_entry()
    if(text)
      string(APPEND text "\n")
    endif()
    set(version "${CMAKE_MATCH_1}")
    set(year "${CMAKE_MATCH_2}")
    set(month_digits "${CMAKE_MATCH_3}")
    set(day_digits "${CMAKE_MATCH_4}")
    # Leading zeros would read as octal in math().
    string(REGEX REPLACE "^0" "" month "${month_digits}")
    string(REGEX REPLACE "^0" "" day "${day_digits}")
    day_of_week(${year} ${month} ${day} weekday)
    math(EXPR index "${month} - 1")
    list(GET month_names ${index} month_name)
    math(EXPR later "${release} + 1")
    set(older "")
    list(LENGTH dates releases)
    if(later LESS releases)
      list(SUBLIST dates ${later} -1 older)
    endif()
    list(FILTER older INCLUDE REGEX "^${year}-${month_digits}-${day_digits}$")
    list(LENGTH older hour)
    set(release ${later})
    if(hour LESS 10)
      set(hour "0${hour}")
    endif()
    set(date_line
      "${weekday}, ${day_digits} ${month_name} ${year} ${hour}:00:00 +0000")
    string(APPEND text "${PACKAGE} (${version}) unstable; urgency=medium\n\n")
  elseif(line STREQUAL "## Unreleased" AND NOT version)
    # Its entries, before any release, are passed over below.
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "${IN}: a heading that is not \"## VERSION (YYYY-MM-DD)\": ${line}")
  elseif(NOT version OR line STREQUAL "")
    # The introduction, the entries not yet released, and the blank lines
    # between entries.
  elseif(line MATCHES "^- (.*)")
    string(APPEND text "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  (.*)")
    string(APPEND text "    ${CMAKE_MATCH_1}\n")
  else()
    message(FATAL_ERROR "${IN}: neither an entry nor its continuation: ${line}")
  endif()
endforeach()
close_entry()
if(NOT text)
  message(FATAL_ERROR "${IN}: no release")
endif()
file(WRITE "${OUT}" "${text}")
