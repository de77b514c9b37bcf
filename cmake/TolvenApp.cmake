# tolven_app_module(TARGET URI uri [SOURCES ...] [QML_FILES ...] [SINGLETONS ...] [RESOURCES ...] [LINKS ...] [DEPENDS ...])
#
# One area of App: a shared library built from an explicit file list, with its own QML
# module. The URI is the area's folder name, so its files are served at qrc:/URI/ and its
# qmldir lands in build/qml/URI. LINKS names only the areas below this one.
function(tolven_app_module target)
  cmake_parse_arguments(M "" "URI" "SOURCES;QML_FILES;SINGLETONS;RESOURCES;LINKS;DEPENDS" ${ARGN})
  qt_add_library(${target} SHARED ${M_SOURCES})
  # Each area exports the folders of its own files and no more: headers are included by their
  # bare names, so a header of a library this one does not link is not found.
  set(_dirs)
  foreach(_src IN LISTS M_SOURCES)
    get_filename_component(_abs ${_src} ABSOLUTE)
    get_filename_component(_dir ${_abs} DIRECTORY)
    list(APPEND _dirs ${_dir})
  endforeach()
  list(REMOVE_DUPLICATES _dirs)
  target_include_directories(${target} PUBLIC ${_dirs})
  target_link_libraries(${target} PUBLIC ${M_LINKS})
  # The QML modules of the linked areas (and theirs) are this module's dependencies, so the
  # tooling resolves the C++ types that cross the boundary.
  set(_depends)
  foreach(_link IN LISTS M_LINKS)
    if(TARGET ${_link})
      get_target_property(_uris ${_link} TOLVEN_QML_URIS)
      if(_uris)
        list(APPEND _depends ${_uris})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _depends)
  set_target_properties(${target} PROPERTIES TOLVEN_QML_URIS "${M_URI};${_depends}")
  foreach(_qml IN LISTS M_SINGLETONS)
    set_source_files_properties(${_qml} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
  endforeach()
  qt_add_qml_module(${target}
    URI ${M_URI}
    VERSION 1.0
    NO_PLUGIN
    # QtQml.Models: our list models derive from QAbstractItemModel.
    # DEPENDS: Qt modules whose C++ types our own types derive from (QtQuick for painted items).
    DEPENDENCIES QtQml.Models ${M_DEPENDS} ${_depends}
    QML_FILES ${M_SINGLETONS} ${M_QML_FILES}
    RESOURCES ${M_RESOURCES}
  )
endfunction()
