# Release builds are compiled the way Debian builds its packages: with the flags dpkg-buildflags
# gives when every hardening feature is on (stack protector, fortified functions, format checks,
# read-only relocations bound at start, position-independent executable). The build type keeps
# choosing the optimisation and the debug information.
option(PLOK_DEBIAN_HARDENING "Use Debian's hardening flags in Release builds" ON)
if(NOT PLOK_DEBIAN_HARDENING OR NOT CMAKE_BUILD_TYPE STREQUAL "Release" OR PLOK_SANITIZE OR PLOK_FUZZ
   OR PLOK_SANITIZE_THREADS)
  return()
endif()

find_program(PLOK_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
function(plok_debian_flags kind out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${PLOK_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(g|O.*)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

plok_debian_flags(CPPFLAGS preprocessor_flags)
plok_debian_flags(CXXFLAGS compiler_flags)
plok_debian_flags(LDFLAGS linker_flags)
add_compile_options(${preprocessor_flags} ${compiler_flags})
add_link_options(${linker_flags})
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
