# SPDX-License-Identifier: MIT
# The defences a distribution builds its programs with: a stack protector, checked
# buffer functions of the C library, control-flow protection, read-only relocations
# bound at start and a position-independent executable. A flag the compiler or the
# linker does not take is left out, and the message names it once.
#
# On Windows the linker's own defaults give the same kind of protection (dynamic
# base, NX compatibility, high-entropy addresses); CI checks them in the exe.

option(TEXCHANGE_HARDENING "Build with a distribution's hardening flags" ON)

if(TEXCHANGE_HARDENING AND CMAKE_SYSTEM_NAME STREQUAL "Linux"
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  include(CheckCXXCompilerFlag)
  include(CheckLinkerFlag)
  include(CheckPIESupported)

  set(missing "")
  foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "TEXCHANGE_HAS${flag}" result)
    check_cxx_compiler_flag(${flag} ${result})
    if(${result})
      add_compile_options(${flag})
    else()
      list(APPEND missing ${flag})
    endif()
  endforeach()

  # The checks need the optimiser's knowledge of object sizes: builds without
  # optimisation do without them. A definition the compiler brings is replaced.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")

  foreach(flag -Wl,-z,relro -Wl,-z,now)
    string(MAKE_C_IDENTIFIER "TEXCHANGE_HAS${flag}" result)
    check_linker_flag(CXX ${flag} ${result})
    if(${result})
      add_link_options(${flag})
    else()
      list(APPEND missing ${flag})
    endif()
  endforeach()

  check_pie_supported(OUTPUT_VARIABLE pieWhyNot LANGUAGES CXX)
  if(CMAKE_CXX_LINK_PIE_SUPPORTED)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  else()
    list(APPEND missing -pie)
  endif()

  if(missing)
    list(JOIN missing " " missing)
    message(STATUS "Hardening: this toolchain lacks ${missing}, built without")
  endif()
endif()
