# The database layer sits under everything else: its sources may include from core/ only the
# utilities and the error types, and nothing from the screens, the router, the service registry
# or the features. Run as `cmake -DAPP_DIR=<app folder> -P check_layering.cmake`; it lists
# every offending include and fails when there is one.
cmake_minimum_required(VERSION 3.25)

if(NOT APP_DIR)
  message(FATAL_ERROR "check_layering: pass -DAPP_DIR=<the app folder>")
endif()

# Folders below app/ that database/ may include from, and those it may not.
set(allowed_core core/utils core/errors)
set(forbidden_tops core design features di router)

file(GLOB_RECURSE sources ${APP_DIR}/database/*.cpp ${APP_DIR}/database/*.h)
list(SORT sources)

set(offences)
foreach(source IN LISTS sources)
  get_filename_component(source_dir ${source} DIRECTORY)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    # A quoted include is looked up beside the including file first, then from app/.
    if(EXISTS ${source_dir}/${included})
      get_filename_component(target ${source_dir}/${included} ABSOLUTE)
    else()
      get_filename_component(target ${APP_DIR}/${included} ABSOLUTE)
    endif()
    file(RELATIVE_PATH target ${APP_DIR} ${target})
    string(REGEX MATCH "^[^/]+" top "${target}")
    if(NOT top IN_LIST forbidden_tops)
      continue()
    endif()
    set(ok FALSE)
    foreach(prefix IN LISTS allowed_core)
      string(FIND "${target}" "${prefix}/" at)
      if(at EQUAL 0)
        set(ok TRUE)
      endif()
    endforeach()
    if(NOT ok)
      file(RELATIVE_PATH shown ${APP_DIR} ${source})
      list(APPEND offences "app/${shown} includes \"${included}\"")
    endif()
  endforeach()
endforeach()

if(offences)
  list(LENGTH offences count)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "database/ reaches above its layer (${count} includes):\n  ${text}\n"
    "Only core/utils and core/errors are open to it.")
endif()
message(STATUS "check_layering: database/ includes only core/utils and core/errors from above")
