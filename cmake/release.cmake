# The release as the package's changelog states it. Its newest entry gives
#   zamp (0.1.0-1) unstable; urgency=medium
#   ...
#    -- ZAMP maintainers <...>  Thu, 31 Dec 2026 00:00:00 +0000
# the Debian version (the project's version and the package revision), the
# maintainer and the date the manual pages show. A changelog whose newest
# version is not the project's stops the configuration, so the programs, the
# pages and the package never disagree on their version.
set(ZAMP_CHANGELOG ${PROJECT_SOURCE_DIR}/docs/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZAMP_CHANGELOG})
file(STRINGS ${ZAMP_CHANGELOG} changelog_lines)
list(GET changelog_lines 0 first_line)
if(NOT first_line MATCHES "^zamp \\(([^)-]+)-([^)]+)\\) ")
  message(FATAL_ERROR "${ZAMP_CHANGELOG}: the first line names no version of zamp: ${first_line}")
endif()
set(ZAMP_DEBIAN_REVISION ${CMAKE_MATCH_2})
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${ZAMP_CHANGELOG}: the newest entry is of version ${CMAKE_MATCH_1}, "
                      "the project is ${PROJECT_VERSION}: add the entry of this release")
endif()
set(ZAMP_DEBIAN_VERSION ${PROJECT_VERSION}-${ZAMP_DEBIAN_REVISION})

set(month_numbers Jan 01 Feb 02 Mar 03 Apr 04 May 05 Jun 06 Jul 07 Aug 08 Sep 09 Oct 10 Nov 11 Dec 12)
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^ -- (.+ <[^>]+>)  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(ZAMP_MAINTAINER "${CMAKE_MATCH_1}")
    set(day ${CMAKE_MATCH_2})
    set(year ${CMAKE_MATCH_4})
    list(FIND month_numbers ${CMAKE_MATCH_3} at)
    math(EXPR at "${at} + 1")
    list(GET month_numbers ${at} month)
    string(LENGTH "${day}" digits)
    if(digits EQUAL 1)
      set(day 0${day})
    endif()
    set(ZAMP_RELEASE_DATE ${year}-${month}-${day})
    break()
  endif()
endforeach()
if(NOT ZAMP_RELEASE_DATE)
  message(FATAL_ERROR "${ZAMP_CHANGELOG}: the newest entry has no trailer line ( -- NAME <MAIL>  DATE)")
endif()
