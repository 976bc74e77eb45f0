# The release package: <build>/dist with setup.exe, its setup.ini and, once
# the tray program is built, Morvalen.exe; packed into <build>/Morvalen-VERSION.zip.
# With the tray program there is also <build>/Morvalen-VERSION.msi, the
# per-user package for deployment (installer/msi; needs wixl and msitools).
#   cmake --build <build> --target dist
set(MORVALEN_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(MORVALEN_DIST_ZIP ${CMAKE_BINARY_DIR}/Morvalen-${PROJECT_VERSION}.zip)
set(MORVALEN_DIST_MSI ${CMAKE_BINARY_DIR}/Morvalen-${PROJECT_VERSION}.msi)

set(dist_files setup.exe setup.ini)
set(dist_copies COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:setup> ${MORVALEN_DIST_DIR}/setup.exe)
set(dist_depends setup)
set(dist_msi)
if(TARGET Morvalen)
  list(APPEND dist_files Morvalen.exe)
  list(APPEND dist_copies COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Morvalen> ${MORVALEN_DIST_DIR}/Morvalen.exe)
  list(APPEND dist_depends Morvalen MorvalenActions)
  set(dist_msi COMMAND bash ${PROJECT_SOURCE_DIR}/installer/msi/build_msi.sh ${MORVALEN_DIST_MSI}
    ${PROJECT_VERSION} $<TARGET_FILE:Morvalen> $<TARGET_FILE:MorvalenActions>)
endif()

add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${MORVALEN_DIST_DIR} ${MORVALEN_DIST_ZIP} ${MORVALEN_DIST_MSI}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVALEN_DIST_DIR}
  ${dist_copies}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/installer/dist/setup.ini ${MORVALEN_DIST_DIR}/setup.ini
  COMMAND ${CMAKE_COMMAND} -E chdir ${MORVALEN_DIST_DIR} ${CMAKE_COMMAND} -E tar cf ${MORVALEN_DIST_ZIP} --format=zip ${dist_files}
  ${dist_msi}
  DEPENDS ${dist_depends} ${PROJECT_SOURCE_DIR}/installer/dist/setup.ini
  COMMENT "Packing ${MORVALEN_DIST_ZIP}"
  VERBATIM
)
