# Manual pages: written in roff next to the code they describe, installed gzip-compressed as
# Debian wants them (best compression, no name or time stamp, so that builds are reproducible).
include(GNUInstallDirs)

function(krv_manual_page source)
  get_filename_component(_name ${source} NAME)
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" _section ${_name})
  set(_compressed ${CMAKE_BINARY_DIR}/man/${_name}.gz)
  add_custom_command(OUTPUT ${_compressed}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${_compressed} -P ${PROJECT_SOURCE_DIR}/cmake/GzipFile.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/GzipFile.cmake
    COMMENT "Compressing the manual page ${_name}")
  add_custom_target(man_${_name} ALL DEPENDS ${_compressed})
  install(FILES ${_compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${_section})
endfunction()
