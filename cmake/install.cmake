# What `cmake --install` puts in place (the prefix and DESTDIR are honoured): the game, the
# data-set builder as tarnvale-mkdata, the launcher tarnvale-play, the manual pages, the desktop
# entry, the icon in four sizes drawn by the builder, the AppStream metadata and the licence.
# Only what a player needs: no tests, benchmarks or fuzz targets.
include(GNUInstallDirs)
if(TARNVALE_FUZZ)
  return()  # a fuzzing build is never installed
endif()

set(TARNVALE_VERSION 1.7)
set(TARNVALE_APP_ID org.example.tarnvale)
# Installing never builds: build first (the package test packs a tree that ctest is running in,
# where building "all" again would race the build that runs the tests).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The icon, drawn by the builder at the sizes the desktop's icon theme asks for.
set(TARNVALE_ICON_SIZES 32 64 128 256)
set(TARNVALE_ICON_FILES)
foreach(size ${TARNVALE_ICON_SIZES})
  set(dir ${CMAKE_BINARY_DIR}/icons/${size}x${size})
  add_custom_command(
    OUTPUT ${dir}/tarnvale.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    # In a sanitizer build the builder runs as the tests run it, with leak reports off.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:mkdata> --icon ${size} ${dir}/tarnvale.png
    DEPENDS mkdata
    COMMENT "Drawing the ${size} x ${size} icon"
    VERBATIM)
  list(APPEND TARNVALE_ICON_FILES ${dir}/tarnvale.png)
  install(FILES ${dir}/tarnvale.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(tarnvale_icons ALL DEPENDS ${TARNVALE_ICON_FILES})

# The manual pages, compressed as Debian keeps them (plain when there is no gzip).
set(TARNVALE_MANUAL_PAGES tarnvale tarnvale-mkdata tarnvale-play)
find_program(TARNVALE_GZIP gzip)
set(TARNVALE_MANUAL_FILES)
foreach(page ${TARNVALE_MANUAL_PAGES})
  set(source ${CMAKE_SOURCE_DIR}/docs/man/${page}.6)
  if(TARNVALE_GZIP)
    set(compressed ${CMAKE_BINARY_DIR}/man/${page}.6.gz)
    add_custom_command(
      OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -DGZIP=${TARNVALE_GZIP} -DINPUT=${source} -DOUTPUT=${compressed}
              -P ${CMAKE_SOURCE_DIR}/cmake/gzip_file.cmake
      DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/gzip_file.cmake
      COMMENT "Compressing the manual page ${page}(6)"
      VERBATIM)
    list(APPEND TARNVALE_MANUAL_FILES ${compressed})
  else()
    list(APPEND TARNVALE_MANUAL_FILES ${source})
  endif()
endforeach()
add_custom_target(tarnvale_manual_pages ALL DEPENDS ${TARNVALE_MANUAL_FILES})

install(TARGETS tarnvale RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The builder keeps its short name in the build tree (the tests and README use it) and gets the
# program's prefix when installed; install(TARGETS) cannot rename, so it is stripped by hand.
install(PROGRAMS $<TARGET_FILE:mkdata> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME tarnvale-mkdata)
if(CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tarnvale-mkdata\")
    endif()")
endif()
# The launcher finds the two programs beside itself, so the installed tree may be moved whole.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/tarnvale-play DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TARNVALE_MANUAL_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/data/${TARNVALE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/${TARNVALE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/SETTINGS.md
              ${CMAKE_SOURCE_DIR}/docs/LEVEL_FORMAT.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# tests/install runs the installation into a temporary DESTDIR, the launcher from there, and the
# package build; it needs everything the installation copies.
if(TARGET test_install)
  add_dependencies(test_install tarnvale mkdata tarnvale_icons tarnvale_manual_pages)
  target_compile_definitions(test_install PRIVATE TARNVALE_CMAKE_COMMAND="${CMAKE_COMMAND}"
                             TARNVALE_CPACK_COMMAND="${CMAKE_CPACK_COMMAND}" TARNVALE_APP_ID="${TARNVALE_APP_ID}"
                             TARNVALE_VERSION="${TARNVALE_VERSION}")
endif()
