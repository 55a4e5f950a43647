# The Windows packages (`cmake --build build-mingw --target qv_windows_packages`, run by
# tools/build-windows): an installer made with NSIS (packaging/windows/qv1588.nsi) and a zip
# of the same files for those who do not install: corbel.exe, qv1588.dll and the licence.
# The programs carry their MinGW run-time inside (cmake/mingw-w64-x86_64.cmake) and the
# Windows build has no TLS, so no other DLL goes with them.
find_program(QV_MAKENSIS makensis)
if(NOT QV_MAKENSIS)
  message(STATUS "makensis not found: no Windows installer (tools/install-deps windows)")
  return()
endif()

set(QV_WIN_PACKAGES ${CMAKE_BINARY_DIR}/windows-packages)
set(QV_WIN_STAGE ${QV_WIN_PACKAGES}/qv-1588)
set(QV_WIN_INSTALLER ${QV_WIN_PACKAGES}/qv1588-${PROJECT_VERSION}-win64-setup.exe)
set(QV_WIN_ZIP ${QV_WIN_PACKAGES}/qv1588-${PROJECT_VERSION}-win64.zip)
set(QV_WIN_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/windows/qv1588.nsi)
file(MAKE_DIRECTORY ${QV_WIN_PACKAGES})
add_custom_command(OUTPUT ${QV_WIN_INSTALLER} ${QV_WIN_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QV_WIN_STAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_WIN_STAGE}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:corbel> $<TARGET_FILE:qv1588> ${QV_WIN_STAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${QV_WIN_STAGE}/LICENSE.txt
  COMMAND ${CMAKE_STRIP} ${QV_WIN_STAGE}/corbel.exe ${QV_WIN_STAGE}/qv1588.dll
  COMMAND ${QV_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSTAGE=${QV_WIN_STAGE}
          -DOUTFILE=${QV_WIN_INSTALLER} ${QV_WIN_SCRIPT}
  # One fixed time on the zip's entries: the same files give the same zip.
  COMMAND ${CMAKE_COMMAND} -E tar cf ${QV_WIN_ZIP} --format=zip --mtime=2000-01-01 qv-1588
  WORKING_DIRECTORY ${QV_WIN_PACKAGES}
  DEPENDS corbel qv1588 ${QV_WIN_SCRIPT} ${PROJECT_SOURCE_DIR}/LICENSE
  COMMENT "Making the Windows installer and zip"
  VERBATIM)
add_custom_target(qv_windows_packages DEPENDS ${QV_WIN_INSTALLER} ${QV_WIN_ZIP})
