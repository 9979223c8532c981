# SPDX-License-Identifier: MIT
# The time that every artefact records (the link time of the Windows program, the
# entries of the zip and of the Debian package), so that a rebuild gives the same
# bytes: SOURCE_DATE_EPOCH when it is set, otherwise the time of the last commit,
# otherwise, in a tree without its history, a fixed time.

# 2026-12-22 12:00:00 UTC, the date of the first release in the changelog.
set(TEXCHANGE_FIXED_SOURCE_DATE 1797940800)

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(TEXCHANGE_SOURCE_DATE "$ENV{SOURCE_DATE_EPOCH}")
  set(sourceDateFrom "SOURCE_DATE_EPOCH")
else()
  set(TEXCHANGE_SOURCE_DATE "")
  find_package(Git QUIET)
  if(Git_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE TEXCHANGE_SOURCE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
  set(sourceDateFrom "the last commit")
  if(NOT TEXCHANGE_SOURCE_DATE MATCHES "^[0-9]+$")
    set(TEXCHANGE_SOURCE_DATE ${TEXCHANGE_FIXED_SOURCE_DATE})
    set(sourceDateFrom "the fixed time of a tree without history")
  endif()
endif()
if(NOT TEXCHANGE_SOURCE_DATE MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: ${TEXCHANGE_SOURCE_DATE}")
endif()
message(STATUS "Artefacts record the time ${TEXCHANGE_SOURCE_DATE}, from ${sourceDateFrom}")

# The Windows linker writes the time into the program's header; it takes it from
# SOURCE_DATE_EPOCH.
if(WIN32)
  set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND}" -E env
      "SOURCE_DATE_EPOCH=${TEXCHANGE_SOURCE_DATE}")
endif()
