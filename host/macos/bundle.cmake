# Tolven.app. Building makes the bundle with the host, its nib and its icon; packaging
#   cmake --install BUILD --prefix DIST
# adds App, our other libraries and the deployment's settings file, and runs macdeployqt for Qt,
# the QML imports and the third-party libraries. host/macos/sign.sh then signs DIST/Tolven.app.
set(_mac ${CMAKE_CURRENT_SOURCE_DIR}/macos)
set(_out ${CMAKE_CURRENT_BINARY_DIR}/macos)
set(TOLVEN_BUNDLE_CONFIG "" CACHE FILEPATH
  "Deployment settings file copied into the bundle as Contents/Resources/config.json")

find_program(TOLVEN_IBTOOL ibtool REQUIRED)
find_program(TOLVEN_ICONUTIL iconutil REQUIRED)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(TOLVEN_MACDEPLOYQT macdeployqt HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" REQUIRED)

add_custom_command(OUTPUT ${_out}/MainMenu.nib
  COMMAND ${TOLVEN_IBTOOL} --errors --warnings --output-format human-readable-text
          --compile ${_out}/MainMenu.nib ${_mac}/MainMenu.xib
  DEPENDS ${_mac}/MainMenu.xib
  VERBATIM)

# The icon, from our own drawing at every size of a macOS icon set.
set(_iconset ${_out}/Tolven.iconset)
set(_render)
foreach(_size 16 32 128 256 512)
  math(EXPR _double "${_size} * 2")
  list(APPEND _render
    COMMAND ${RSVG_CONVERT} -w ${_size} -h ${_size} -o ${_iconset}/icon_${_size}x${_size}.png ${_mac}/Tolven.svg
    COMMAND ${RSVG_CONVERT} -w ${_double} -h ${_double} -o ${_iconset}/icon_${_size}x${_size}@2x.png ${_mac}/Tolven.svg)
endforeach()
add_custom_command(OUTPUT ${_out}/Tolven.icns
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_iconset}
  ${_render}
  COMMAND ${TOLVEN_ICONUTIL} -c icns -o ${_out}/Tolven.icns ${_iconset}
  DEPENDS ${_mac}/Tolven.svg
  VERBATIM)

set_source_files_properties(${_out}/MainMenu.nib ${_out}/Tolven.icns PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
qt_add_executable(Tolven MACOSX_BUNDLE
  macos/main.mm
  macos/AppDelegate.h macos/AppDelegate.mm
  macos/MainHostWindow.h macos/MainHostWindow.mm
  ${_out}/MainMenu.nib ${_out}/Tolven.icns)
set_target_properties(Tolven PROPERTIES
  OUTPUT_NAME Tolven
  MACOSX_BUNDLE_INFO_PLIST ${_out}/Info.plist
  INSTALL_RPATH "@executable_path/../Frameworks")
target_compile_options(Tolven PRIVATE $<$<COMPILE_LANGUAGE:OBJCXX>:-fobjc-arc>)
target_link_libraries(Tolven PRIVATE tolven_engine tolven_plugins tolven_core Qt6::Gui Qt6::Quick "-framework AppKit")
add_dependencies(Tolven App)

# App needs macOS 12.3; the host itself runs from 11.0 (CMAKE_OSX_DEPLOYMENT_TARGET).
target_compile_options(App PRIVATE -mmacosx-version-min=12.3)
target_link_options(App PRIVATE -mmacosx-version-min=12.3)

# Our shared libraries, wherever they are defined (App loads at run time, so nothing links it).
function(_tolven_shared_libraries dir out)
  set(_found)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "SHARED_LIBRARY")
      list(APPEND _found ${_t})
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _tolven_shared_libraries(${_sub} _more)
    list(APPEND _found ${_more})
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()
_tolven_shared_libraries(${CMAKE_SOURCE_DIR} _bundled_libraries)

set(_bundle Tolven.app)
install(TARGETS Tolven BUNDLE DESTINATION .)
install(TARGETS ${_bundled_libraries} LIBRARY DESTINATION ${_bundle}/Contents/Frameworks)
if(TOLVEN_BUNDLE_CONFIG)
  install(FILES ${TOLVEN_BUNDLE_CONFIG} DESTINATION ${_bundle}/Contents/Resources RENAME config.json)
else()
  message(STATUS "TOLVEN_BUNDLE_CONFIG not set: the bundle carries no settings file")
endif()
# macdeployqt follows the host's libraries; App it must be told of, with the QML it imports.
install(CODE "
  set(_app \"\${CMAKE_INSTALL_PREFIX}/${_bundle}\")
  execute_process(COMMAND \"${TOLVEN_MACDEPLOYQT}\" \"\${_app}\"
      \"-executable=\${_app}/Contents/Frameworks/$<TARGET_FILE_NAME:App>\"
      \"-qmldir=${CMAKE_SOURCE_DIR}/app\"
      -verbose=1
    RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR \"macdeployqt failed (\${_rc})\")
  endif()
")
