# Checks that every include of a source folder points down the layers, and that nothing below
# the Qt line includes a Qt header. Run as: cmake -DROOT=<src folder> -P CheckLayers.cmake
# Each folder under ROOT is a layer; a folder without a rule here is an error, so that a new
# layer gets its place in the order when it is made.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<src folder> -P CheckLayers.cmake")
endif()

# The layers each layer may include, itself first. The core (image to cli) includes no Qt.
set(_core image platform document batch)
set(allowed_image image)
set(allowed_platform platform image)
set(allowed_document document platform image)
set(allowed_batch batch document platform image)
set(allowed_cli cli ${_core})
set(allowed_qt qt ${_core})
set(allowed_view view qt ${_core})
set(allowed_dialogs dialogs qt ${_core})
set(allowed_app app view dialogs qt ${_core})
set(_without_qt image platform document batch cli)
set(_all_layers image platform document batch cli qt view dialogs app)
# Headers of the system that are spelt like Qt's.
set(_not_qt quadmath.h)

set(_problems "")
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
file(GLOB _layers LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
list(SORT _layers)
if(NOT _layers)
  message(FATAL_ERROR "layer check: no layer folders under ${ROOT}")
endif()
foreach(_layer IN LISTS _layers)
  if(NOT IS_DIRECTORY ${ROOT}/${_layer})
    continue()
  endif()
  if(NOT DEFINED allowed_${_layer})
    list(APPEND _problems "${_layer}/: a folder without a layer rule (add it to tests/layers/CheckLayers.cmake)")
    continue()
  endif()
  file(GLOB_RECURSE _files RELATIVE ${ROOT} ${ROOT}/${_layer}/*.h ${ROOT}/${_layer}/*.cpp)
  list(SORT _files)
  foreach(_file IN LISTS _files)
    file(STRINGS ${ROOT}/${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(_line IN LISTS _includes)
      # The header as named, in quotes or angle brackets alike: the compiler finds either kind in
      # the same include folders, so <document/X.h> reaches the layer as "document/X.h" does.
      if(NOT _line MATCHES "include[ \t]*[\"<]([^\">]*)[\">]")
        continue()
      endif()
      set(_header "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "^(\\./)+" "" _header "${_header}")
      string(REGEX MATCH "^[^/]+" _first "${_header}")
      get_filename_component(_name "${_header}" NAME)
      if(_header MATCHES "(^|/)\\.\\.(/|$)")
        # A relative climb would reach any layer without naming it.
        list(APPEND _problems "${_file}: ${_line} climbs out of its folder: name the layer instead")
      elseif(_header MATCHES "/" AND _first IN_LIST _all_layers)
        if(NOT _first IN_LIST allowed_${_layer})
          string(REGEX REPLACE "^[^/]+/" "" _rest "${_header}")
          list(APPEND _problems "${_file}: includes ${_first}/${_rest}, a layer above ${_layer}")
        endif()
      elseif(_layer IN_LIST _without_qt AND NOT _name IN_LIST _not_qt
             AND (_first MATCHES "^Qt[A-Za-z0-9]*$" OR _name MATCHES "^Q[A-Za-z0-9_]*$"
                  OR _name MATCHES "^q[a-z0-9_]*\\.h$"))
        # Qt's headers in every spelling: a class (QString), a module (QtCore, QtCore/QString,
        # QtWidgets/qwidget.h) and the lower-case files behind the classes (qstring.h).
        list(APPEND _problems "${_file}: includes a Qt header (${_line}) below the Qt line")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_problems)
  # One problem a line as it is, then the count: the error text itself would be wrapped.
  foreach(_problem IN LISTS _problems)
    message(NOTICE "${_problem}")
  endforeach()
  list(LENGTH _problems _count)
  message(FATAL_ERROR "layer check: ${_count} problem(s)")
endif()
message(STATUS "layer check: every include points down")
