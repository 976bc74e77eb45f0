# The release package: <build>/dist with setup.exe, its setup.ini and, once
# the tray program is built, Morvalen.exe; packed into <build>/Morvalen-VERSION.zip.
#   cmake --build <build> --target dist
set(MORVALEN_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(MORVALEN_DIST_ZIP ${CMAKE_BINARY_DIR}/Morvalen-${PROJECT_VERSION}.zip)

set(dist_files setup.exe setup.ini)
set(dist_copies COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:setup> ${MORVALEN_DIST_DIR}/setup.exe)
set(dist_depends setup)
if(TARGET Morvalen)
  list(APPEND dist_files Morvalen.exe)
  list(APPEND dist_copies COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Morvalen> ${MORVALEN_DIST_DIR}/Morvalen.exe)
  list(APPEND dist_depends Morvalen)
endif()

add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${MORVALEN_DIST_DIR} ${MORVALEN_DIST_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVALEN_DIST_DIR}
  ${dist_copies}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/installer/dist/setup.ini ${MORVALEN_DIST_DIR}/setup.ini
  COMMAND ${CMAKE_COMMAND} -E chdir ${MORVALEN_DIST_DIR} ${CMAKE_COMMAND} -E tar cf ${MORVALEN_DIST_ZIP} --format=zip ${dist_files}
  DEPENDS ${dist_depends} ${PROJECT_SOURCE_DIR}/installer/dist/setup.ini
  COMMENT "Packing ${MORVALEN_DIST_ZIP}"
  VERBATIM
)
