# `make install` (cmake --install with a prefix, DESTDIR honoured), laid out the way
# Debian packages games: the executable in games/, its data in share/games/clangambit/,
# the desktop entry, the AppStream metadata, the icons and the manual page where the desktop,
# software centres and man find them.
set(CLANGAMBIT_DATA_DIR share/games/clangambit)

install(TARGETS clangambit RUNTIME DESTINATION games)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Resources/ DESTINATION ${CLANGAMBIT_DATA_DIR}/Resources)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/clangambit.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/example.clangambit.clangambit.metainfo.xml DESTINATION share/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/Resources/Icons/clangambit_${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME clangambit.png)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/clangambit.6.in ${CMAKE_BINARY_DIR}/clangambit.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/clangambit.6 DESTINATION share/man/man6)
