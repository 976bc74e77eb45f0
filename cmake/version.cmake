# The version lives in the project() call alone. A build may be given
# another with -D MORVALEN_VERSION=a.b.c.d, as a test builds the next release
# from these sources and a release build may stamp its own; the resources,
# the manifests, the version box, the package names and the MSI package's
# ProductVersion all read MORVALEN_VERSION.

# Windows Installer compares only the first three fields of a ProductVersion
# and takes at most 255.255.65535, while the version resource has four fields
# of up to 65535. The package folds the last two into its third, as
# major.minor.(build * 1000 + revision): a revision below 1000 and a build up
# to 65 (65.535 at most) keep every later release higher than the one before.
# A version outside that is refused rather than mapped onto another release's.
set(MORVALEN_REVISIONS_PER_BUILD 1000)

# morvalen_package_version(VERSION OUT): the ProductVersion of the resource
# version VERSION (four fields), or a fatal error naming what does not fit.
function(morvalen_package_version version out)
  if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "Version ${version}: the package needs four numbers, major.minor.build.revision")
  endif()
  set(major ${CMAKE_MATCH_1})
  set(minor ${CMAKE_MATCH_2})
  set(build ${CMAKE_MATCH_3})
  set(revision ${CMAKE_MATCH_4})
  # Compared before any arithmetic, so that a long number cannot wrap.
  if(major GREATER 255 OR minor GREATER 255)
    message(FATAL_ERROR "Version ${version}: Windows Installer takes a major and a minor version of at most 255")
  endif()
  if(NOT revision LESS MORVALEN_REVISIONS_PER_BUILD)
    message(FATAL_ERROR "Version ${version}: the revision must stay below ${MORVALEN_REVISIONS_PER_BUILD}, "
                        "the package folds it into the build as build * ${MORVALEN_REVISIONS_PER_BUILD} + revision")
  endif()
  if(build GREATER 65)
    message(FATAL_ERROR "Version ${version}: the build must stay at or below 65, "
                        "the package folds it into a field of at most 65535")
  endif()
  math(EXPR folded "${build} * ${MORVALEN_REVISIONS_PER_BUILD} + ${revision}")
  if(folded GREATER 65535)
    message(FATAL_ERROR "Version ${version}: build * ${MORVALEN_REVISIONS_PER_BUILD} + revision is ${folded}, "
                        "Windows Installer takes at most 65535")
  endif()
  # Without leading zeros, as the installer shows and compares it.
  math(EXPR major "${major}")
  math(EXPR minor "${minor}")
  set(${out} "${major}.${minor}.${folded}" PARENT_SCOPE)
endfunction()

# The package's build asks here for the ProductVersion of a version it is
# given: cmake -D MORVALEN_VERSION=a.b.c.d -P version.cmake prints it.
if(CMAKE_SCRIPT_MODE_FILE)
  morvalen_package_version("${MORVALEN_VERSION}" package_version)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${package_version}")
  return()
endif()

# A value that is the project() call's own, or none, follows that call when
# a later commit changes it; only a version given on purpose stays.
if("${MORVALEN_VERSION}" STREQUAL "" OR "${MORVALEN_VERSION}" STREQUAL "${MORVALEN_PROJECT_VERSION_SEEN}")
  set(MORVALEN_VERSION ${PROJECT_VERSION})
endif()
set(MORVALEN_VERSION ${MORVALEN_VERSION} CACHE STRING
    "The release's version, major.minor.build.revision (default: the project() call's)" FORCE)
set(MORVALEN_PROJECT_VERSION_SEEN ${PROJECT_VERSION} CACHE INTERNAL "The project() version MORVALEN_VERSION last followed")

# Refused at configure time: no build makes a package that would install
# beside its predecessor.
morvalen_package_version("${MORVALEN_VERSION}" MORVALEN_PACKAGE_VERSION)
string(REPLACE "." ";" version_fields ${MORVALEN_VERSION})
list(GET version_fields 0 MORVALEN_VERSION_MAJOR)
list(GET version_fields 1 MORVALEN_VERSION_MINOR)
list(GET version_fields 2 MORVALEN_VERSION_PATCH)
list(GET version_fields 3 MORVALEN_VERSION_TWEAK)
foreach(field MAJOR MINOR PATCH TWEAK)
  # As the resource compiler and the version box should read them: no
  # leading zero, which the resource compiler would take for octal.
  math(EXPR MORVALEN_VERSION_${field} "${MORVALEN_VERSION_${field}}")
endforeach()

set(MORVALEN_VERSION_TEXT "Ver${MORVALEN_VERSION_MAJOR}.${MORVALEN_VERSION_MINOR} Rel.${MORVALEN_VERSION_PATCH}${MORVALEN_VERSION_TWEAK}")
set(MORVALEN_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${MORVALEN_GENERATED_DIR}/version.h @ONLY)
# Every resource script may link the programs' resources, tests' included.
include_directories(${MORVALEN_GENERATED_DIR})

# morvalen_manifest(TEMPLATE): the manifest of a program, with the version
# filled in, where the resource compiler finds it by name.
function(morvalen_manifest template)
  get_filename_component(name ${template} NAME_WLE)
  configure_file(${template} ${MORVALEN_GENERATED_DIR}/${name} @ONLY)
endfunction()
