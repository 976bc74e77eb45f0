# GoogleTest built from its sources with the Windows compiler: Debian's
# copy when cross-building. Without the sources only the programs are built.
set(MORVALEN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
if(EXISTS ${MORVALEN_GTEST_SOURCE}/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${MORVALEN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  message(STATUS "No GoogleTest sources at ${MORVALEN_GTEST_SOURCE}: building the programs without the Windows tests")
endif()
