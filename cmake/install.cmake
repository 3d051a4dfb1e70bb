# What `cmake --install` puts in place (the prefix and DESTDIR are honoured): the game, the
# data-set builder as tarnvale-mkdata and the launcher tarnvale-play in games/ (/usr/games in the
# package, where Debian keeps games), the manual pages, the desktop entry, the icon in four sizes
# drawn by the builder, the AppStream metadata, the licence, the changelog and the documents.
# Only what a player needs: no tests, benchmarks or fuzz targets.
include(GNUInstallDirs)
if(TARNVALE_FUZZ)
  return()  # a fuzzing build is never installed
endif()

set(TARNVALE_VERSION 1.7)
set(TARNVALE_APP_ID org.example.tarnvale)
# The programs' directory under the prefix.
set(TARNVALE_GAMESDIR games)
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

# The changelog, in Debian's format, compressed as Debian keeps it; its newest entry is this version.
set(TARNVALE_CHANGELOG ${CMAKE_SOURCE_DIR}/data/changelog)
file(STRINGS ${TARNVALE_CHANGELOG} TARNVALE_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT TARNVALE_CHANGELOG_TOP MATCHES "^tarnvale \\(${TARNVALE_VERSION}\\) ")
  message(FATAL_ERROR "data/changelog begins with \"${TARNVALE_CHANGELOG_TOP}\", not an entry for version ${TARNVALE_VERSION}")
endif()
set(TARNVALE_DOC_FILES ${CMAKE_SOURCE_DIR}/data/copyright ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/SETTINGS.md
    ${CMAKE_SOURCE_DIR}/docs/LEVEL_FORMAT.md)
if(TARNVALE_GZIP)
  set(compressed ${CMAKE_BINARY_DIR}/changelog.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -DGZIP=${TARNVALE_GZIP} -DINPUT=${TARNVALE_CHANGELOG} -DOUTPUT=${compressed}
            -P ${CMAKE_SOURCE_DIR}/cmake/gzip_file.cmake
    DEPENDS ${TARNVALE_CHANGELOG} ${CMAKE_SOURCE_DIR}/cmake/gzip_file.cmake
    COMMENT "Compressing the changelog"
    VERBATIM)
  add_custom_target(tarnvale_changelog ALL DEPENDS ${compressed})
  list(APPEND TARNVALE_DOC_FILES ${compressed})
else()
  add_custom_target(tarnvale_changelog)
  list(APPEND TARNVALE_DOC_FILES ${TARNVALE_CHANGELOG})
endif()

install(TARGETS tarnvale RUNTIME DESTINATION ${TARNVALE_GAMESDIR})
# The builder keeps its short name in the build tree (the tests and README use it) and gets the
# program's prefix when installed; install(TARGETS) cannot rename.
install(PROGRAMS $<TARGET_FILE:mkdata> DESTINATION ${TARNVALE_GAMESDIR} RENAME tarnvale-mkdata)
# Installed stripped (as the package is), both programs lose their symbols and the .comment and
# .note sections, as Debian strips its programs.
if(CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program tarnvale tarnvale-mkdata)
        set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TARNVALE_GAMESDIR}/\${program}\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note --strip-unneeded
                                \"\${file}\" RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
          message(FATAL_ERROR \"could not strip \${file}\")
        endif()
      endforeach()
    endif()")
endif()
# The launcher finds the two programs beside itself, so the installed tree may be moved whole.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/tarnvale-play DESTINATION ${TARNVALE_GAMESDIR})
install(FILES ${TARNVALE_MANUAL_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The desktop entry runs the launcher by its installed path, since games/ is not on every PATH
# (root's lacks it). The path is known only when installing (CPack installs under its own prefix),
# so the entry is written then, into a folder of its own for each prefix, through a temporary file.
install(CODE "
  set(launcher \"\${CMAKE_INSTALL_PREFIX}/${TARNVALE_GAMESDIR}/tarnvale-play\")
  string(MD5 key \"\${launcher}\")
  set(dir \"${CMAKE_BINARY_DIR}/desktop-entry/\${key}\")
  file(READ \"${CMAKE_SOURCE_DIR}/data/${TARNVALE_APP_ID}.desktop.in\" entry)
  string(REPLACE \"@LAUNCHER@\" \"\${launcher}\" entry \"\${entry}\")
  string(RANDOM LENGTH 12 suffix)
  file(WRITE \"\${dir}/${TARNVALE_APP_ID}.desktop.\${suffix}\" \"\${entry}\")
  file(RENAME \"\${dir}/${TARNVALE_APP_ID}.desktop.\${suffix}\" \"\${dir}/${TARNVALE_APP_ID}.desktop\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
       FILES \"\${dir}/${TARNVALE_APP_ID}.desktop\")")
install(FILES ${CMAKE_SOURCE_DIR}/data/${TARNVALE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TARNVALE_DOC_FILES} DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Lintian's notes that are kept, each with the reason, for the package (scripts/package).
install(FILES ${CMAKE_SOURCE_DIR}/data/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME tarnvale)

# tests/install runs the installation into a temporary DESTDIR, the launcher from there, and the
# package build; it needs everything the installation copies.
if(TARGET test_install)
  add_dependencies(test_install tarnvale mkdata tarnvale_icons tarnvale_manual_pages tarnvale_changelog)
  target_compile_definitions(test_install PRIVATE TARNVALE_CMAKE_COMMAND="${CMAKE_COMMAND}"
                             TARNVALE_CPACK_COMMAND="${CMAKE_CPACK_COMMAND}" TARNVALE_APP_ID="${TARNVALE_APP_ID}"
                             TARNVALE_VERSION="${TARNVALE_VERSION}" TARNVALE_GAMESDIR="${TARNVALE_GAMESDIR}")
endif()
