# The target SourcesAlone: source files compiled each on its own, with the
# flags of the target they belong to, as a build without unity joins
# (TOLVAN_UNITY_BUILD=OFF) compiles them. In a join a file sees everything
# the files before it included, so a file that leans on that builds until
# the join's members change, and then fails far from the edit that broke it.
# Not part of the default build; scripts/test builds it after HeadersAlone.
#
# A unit alone reparses the project headers a join parses once: all of the
# some 2,500 sources cost about as much as the whole build. So by default
# (TOLVAN_SOURCES_ALONE=recent) only the sources the last
# TOLVAN_SOURCES_ALONE_COMMITS commits added or changed are compiled, with
# those changed in the checkout and not committed yet: a file that compiled
# alone keeps doing so until it is edited, so a check of every edit keeps
# them all. The list is worked out when CMake runs, so a fresh build (as CI
# makes) judges the commits it was cloned at. TOLVAN_SOURCES_ALONE=all
# compiles every source (as long as a build of the whole tree), off none.
#
# Each unit uses the precompiled header its own target uses, the one the
# build has made already, so the check builds none of its own; the front end
# only parses (cmake/compile-syntax-only).

set(TOLVAN_SOURCES_ALONE recent CACHE STRING "Sources SourcesAlone compiles alone: recent, all or off")
set_property(CACHE TOLVAN_SOURCES_ALONE PROPERTY STRINGS recent all off)
set(TOLVAN_SOURCES_ALONE_COMMITS 50 CACHE STRING "With TOLVAN_SOURCES_ALONE=recent, how many commits back")

# The targets defined in `dir` and the folders below it, in the order CMake
# read them.
function(_tolvan_targets_below out dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_subdir ${_subdirs})
    _tolvan_targets_below(_below ${_subdir})
    list(APPEND _targets ${_below})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# The project's .cpp files (relative to the root) that the last `commits`
# commits added, changed or renamed, and those changed or added in the
# checkout since; none where the source is no git checkout. The files are
# those that differ from the commit that many back: a shallow clone's oldest
# commit, which git shows as adding the whole tree, counts as the base.
function(_tolvan_recent_sources out commits)
  find_package(Git QUIET)
  set(_files)
  if(GIT_FOUND)
    math(EXPR _walk "${commits} + 1")
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --max-count=${_walk} HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE _commits RESULT_VARIABLE _failed
                    ERROR_QUIET)
    string(REGEX MATCHALL "[0-9a-f]+" _commits "${_commits}")
    if(NOT _failed AND _commits)
      list(POP_BACK _commits _base)
      execute_process(COMMAND ${GIT_EXECUTABLE} diff --name-only --diff-filter=AMR ${_base} --
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE _changed ERROR_QUIET)
      execute_process(COMMAND ${GIT_EXECUTABLE} ls-files --others --exclude-standard
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE _added ERROR_QUIET)
      string(REGEX MATCHALL "[^\n]+\\.cpp" _files "${_changed}\n${_added}")
      list(REMOVE_DUPLICATES _files)
    endif()
  endif()
  set(${out} ${_files} PARENT_SCOPE)
endfunction()

function(tolvan_sources_alone)
  add_custom_target(SourcesAlone)
  if(TOLVAN_SOURCES_ALONE STREQUAL "off")
    return()
  endif()
  if(TOLVAN_SOURCES_ALONE STREQUAL "recent")
    _tolvan_recent_sources(_recent ${TOLVAN_SOURCES_ALONE_COMMITS})
    foreach(_file ${_recent})
      set(_recent_${_file} 1)
    endforeach()
  elseif(NOT TOLVAN_SOURCES_ALONE STREQUAL "all")
    message(FATAL_ERROR "TOLVAN_SOURCES_ALONE is recent, all or off, not ${TOLVAN_SOURCES_ALONE}")
  endif()

  _tolvan_targets_below(_targets ${PROJECT_SOURCE_DIR})
  set(_count 0)
  foreach(_target ${_targets})
    get_target_property(_type ${_target} TYPE)
    if(NOT _type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$"
       OR _target MATCHES "^HeadersAlone_")
      continue()
    endif()
    get_target_property(_dir ${_target} SOURCE_DIR)
    get_target_property(_sources ${_target} SOURCES)
    set(_units)
    foreach(_source ${_sources})
      if(NOT _source MATCHES "\\.cpp$" OR _source MATCHES "\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH _source BASE_DIRECTORY ${_dir} NORMALIZE OUTPUT_VARIABLE _path)
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${_path} NORMALIZE _in_project)
      cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${_path} NORMALIZE _generated)
      if(NOT _in_project OR _generated)
        continue()
      endif()
      cmake_path(RELATIVE_PATH _path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE _relative)
      # A file several targets compile (a shared test main, a helper a bench
      # borrows) is checked once, with the first of them.
      if(DEFINED _taken_${_relative})
        continue()
      endif()
      if(TOLVAN_SOURCES_ALONE STREQUAL "recent" AND NOT DEFINED _recent_${_relative})
        continue()
      endif()
      set(_taken_${_relative} 1)
      # What the target's folder sets on the file itself (a definition only
      # one file reads) holds in this folder only by being set again.
      foreach(_property COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES)
        get_source_file_property(_value ${_path} DIRECTORY ${_dir} ${_property})
        if(_value)
          set_property(SOURCE ${_path} PROPERTY ${_property} ${_value})
        endif()
      endforeach()
      list(APPEND _units ${_path})
    endforeach()
    if(NOT _units)
      continue()
    endif()
    list(LENGTH _units _more)
    math(EXPR _count "${_count} + ${_more}")

    set(_library SourcesAlone_${_target})
    add_library(${_library} OBJECT EXCLUDE_FROM_ALL ${_units})
    # No ccache: it would hash the precompiled header for every unit.
    set_target_properties(${_library} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF
                          CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/compile-syntax-only)
    # The target's own flags, and the usage of all it links, privately too.
    target_link_libraries(${_library} PRIVATE $<TARGET_PROPERTY:${_target},LINK_LIBRARIES>)
    target_include_directories(${_library} PRIVATE $<TARGET_PROPERTY:${_target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${_library} PRIVATE $<TARGET_PROPERTY:${_target},COMPILE_DEFINITIONS>)
    target_compile_options(${_library} PRIVATE $<TARGET_PROPERTY:${_target},COMPILE_OPTIONS>)
    get_target_property(_automoc ${_target} AUTOMOC)
    if(_automoc)
      # The moc headers the target's sources include.
      get_target_property(_binary ${_target} BINARY_DIR)
      target_include_directories(${_library} PRIVATE ${_binary}/${_target}_autogen/include)
    endif()
    # The target's precompiled header, or the one it borrows.
    get_target_property(_pch_owner ${_target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(NOT _pch_owner)
      get_target_property(_pch ${_target} PRECOMPILE_HEADERS)
      if(_pch)
        set(_pch_owner ${_target})
      endif()
    endif()
    if(_pch_owner)
      set_target_properties(${_library} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${_pch_owner})
    endif()
    # Generated headers (moc's, the build number) exist once the target is built.
    add_dependencies(${_library} ${_target})
    add_dependencies(SourcesAlone ${_library})
  endforeach()
  message(STATUS "SourcesAlone: ${_count} sources (${TOLVAN_SOURCES_ALONE})")
endfunction()
