# Writes the build number header: the commit count of the source tree's own
# git history, or, for a tree without one (a tarball), the build date as
# YYYYMMDD in UTC (SOURCE_DATE_EPOCH when set, so a rebuild of a release
# tarball gives the same number). The header is only rewritten when the
# number changes, so an unchanged tree rebuilds nothing.
#
#   cmake -DSOURCE_DIR=<tree> -DOUTPUT=<header> -P BuildNumber.cmake

set(_number "")
find_program(_git git)
if(_git)
  # The tree must be the top of its own repository: a tarball unpacked inside
  # some other checkout must not take that checkout's count.
  execute_process(COMMAND ${_git} -C ${SOURCE_DIR} rev-parse --show-toplevel
                  OUTPUT_VARIABLE _top OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _top_result ERROR_QUIET)
  if(_top_result EQUAL 0)
    file(REAL_PATH "${_top}" _top_real)
    file(REAL_PATH "${SOURCE_DIR}" _source_real)
    if(_top_real STREQUAL _source_real)
      execute_process(COMMAND ${_git} -C ${SOURCE_DIR} rev-list --count HEAD
                      OUTPUT_VARIABLE _count OUTPUT_STRIP_TRAILING_WHITESPACE
                      RESULT_VARIABLE _count_result ERROR_QUIET)
      if(_count_result EQUAL 0 AND _count MATCHES "^[0-9]+$")
        set(_number "${_count}")
      endif()
    endif()
  endif()
endif()
if(_number STREQUAL "")
  string(TIMESTAMP _number "%Y%m%d" UTC)
endif()

file(WRITE "${OUTPUT}.tmp" "#pragma once\n#define TOLVAN_BUILD_NUMBER \"${_number}\"\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
