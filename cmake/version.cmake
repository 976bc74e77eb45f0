# The version lives in the project() call alone. The resources, the
# manifests and the version box read what is generated from it here.
set(MORVALEN_VERSION_TEXT "Ver${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR} Rel.${PROJECT_VERSION_PATCH}${PROJECT_VERSION_TWEAK}")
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
