# The release package: <build>/dist with setup.exe, its setup.ini and, once
# the tray program is built, Morvalen.exe; packed into <build>/Morvalen-VERSION.zip.
# With the tray program there are also <build>/Morvalen-VERSION.msi and
# <build>/Morvalen-VERSION-machine.msi, the per-user and the per-machine
# package for deployment (installer/msi; needs wixl and msitools), with the
# administrative template beside them in <build>/PolicyDefinitions (and in
# the zip), and <build>/SHA256SUMS lists the packages.
# The zip and the MSIs carry the Japanese guide Morvalen.txt, made from
# installer/dist/Morvalen.txt.in with the version, and LICENSE.
# scripts/lib/dist.sh does the packing; it signs when MORVALEN_SIGN_PKCS12 is
# set where the build runs, with the password from the file
# MORVALEN_SIGN_PASSWORD_FILE names (never the environment, which the whole
# build inherits; docs/deploying.md).
#   cmake --build <build> --target dist
set(dist_arguments ${CMAKE_BINARY_DIR} ${MORVALEN_VERSION} $<TARGET_FILE:setup>
  ${PROJECT_SOURCE_DIR}/installer/dist/setup.ini)
set(dist_depends setup)
if(TARGET Morvalen)
  list(APPEND dist_arguments $<TARGET_FILE:Morvalen> $<TARGET_FILE:MorvalenActions>)
  list(APPEND dist_depends Morvalen MorvalenActions)
  file(GLOB_RECURSE policy_templates ${PROJECT_SOURCE_DIR}/policy/PolicyDefinitions/*)
endif()

add_custom_target(dist
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/lib/dist.sh ${dist_arguments}
  DEPENDS ${dist_depends} ${PROJECT_SOURCE_DIR}/installer/dist/setup.ini ${policy_templates}
          ${PROJECT_SOURCE_DIR}/installer/dist/Morvalen.txt.in ${PROJECT_SOURCE_DIR}/LICENSE
          ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  COMMENT "Packing the release in ${CMAKE_BINARY_DIR}"
  VERBATIM
)
