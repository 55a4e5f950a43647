# A cross build takes the header-only libraries (CLI11, nlohmann_json, Boost) from the build
# machine's /usr/include, through a folder that holds only them: /usr/include itself would
# put the build machine's C library before the target's.
set(QV_CROSS_HEADERS ${CMAKE_BINARY_DIR}/cross-headers)
file(MAKE_DIRECTORY ${QV_CROSS_HEADERS})
# Included once per folder that needs them; the targets are made once.
if(TARGET CLI11::CLI11)
  return()
endif()
foreach(folder CLI nlohmann boost)
  file(CREATE_LINK /usr/include/${folder} ${QV_CROSS_HEADERS}/${folder} SYMBOLIC)
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
add_library(Boost::headers INTERFACE IMPORTED GLOBAL)
set_target_properties(CLI11::CLI11 nlohmann_json::nlohmann_json Boost::headers PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES ${QV_CROSS_HEADERS})
