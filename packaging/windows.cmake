# The Windows folder that runs where it is unpacked: both programs with the
# program's icon, the Qt libraries and plugins they load, the MinGW runtime,
# Qt's Russian, the licences; and the target that makes the packages from it
# (windows/make_packages.cmake).

# The folder's layout: the programs at its top (the preset windows-mingw's).
if(NOT CMAKE_INSTALL_BINDIR STREQUAL ".")
    message(FATAL_ERROR "A Windows folder holds its programs at its top: configure with "
        "-DCMAKE_INSTALL_BINDIR=. -DCMAKE_INSTALL_DATADIR=. -DCMAKE_INSTALL_DOCDIR=. "
        "(cmake --preset windows-mingw)")
endif()


# The icon, made from the shipped PNGs, in both programs' resources.
find_program(ICOTOOL icotool REQUIRED)
set(icon_pngs)
foreach(size IN ITEMS 16 32 48 64 128)
    list(APPEND icon_pngs ${CMAKE_CURRENT_SOURCE_DIR}/icons/hicolor/${size}x${size}/apps/${HOMEWORK_APP_ID}.png)
endforeach()
# The largest size stays PNG inside the icon, as Windows reads it.
set(icon_png_256 ${CMAKE_CURRENT_SOURCE_DIR}/icons/hicolor/256x256/apps/${HOMEWORK_APP_ID}.png)
set(program_ico ${CMAKE_CURRENT_BINARY_DIR}/homework.ico)
execute_process(COMMAND ${ICOTOOL} -c -o ${program_ico} ${icon_pngs} -r ${icon_png_256}
    COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${icon_pngs} ${icon_png_256})
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/program_icon.rc
    CONTENT "1 ICON \"${program_ico}\"\n")
target_sources(homework PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/program_icon.rc)
target_sources(homework-batch PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/program_icon.rc)
install(FILES ${program_ico} DESTINATION .)

# Qt, beside the programs; the plugins in the folders Qt looks for beside the
# program, the Russian in translations/ (qt.conf makes the folder Qt's prefix).
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
    DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
install(FILES $<TARGET_FILE:Qt6::QICOPlugin> $<TARGET_FILE:Qt6::QGifPlugin> DESTINATION imageformats)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/qt.conf CONTENT "[Paths]\nPrefix = .\n")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qt.conf DESTINATION .)
# The .qm files are the same on every system: Debian's serve.
find_file(QTBASE_RU qtbase_ru.qm PATHS /usr/share/qt6/translations NO_CMAKE_FIND_ROOT_PATH REQUIRED)
install(FILES ${QTBASE_RU} DESTINATION translations)

# The compiler's runtime libraries.
foreach(dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not find ${dll}")
    endif()
    install(FILES ${dll_path} DESTINATION .)
endforeach()

# Qt's licence notice with the licences it names.
install(FILES windows/QT-NOTICE.txt DESTINATION licenses)
foreach(licence IN ITEMS LGPL-3 GPL-3)
    install(FILES /usr/share/common-licenses/${licence} DESTINATION licenses RENAME ${licence}.txt)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)

# cmake --build <build> --target windows_packages: the zipped folder and the
# installer, in <build>/packages.
find_program(MAKENSIS makensis REQUIRED)
add_custom_target(windows_packages
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DOUT=${CMAKE_BINARY_DIR}/packages
            -DNAME=homework-${PROJECT_VERSION}-win64 -DNSI=${CMAKE_CURRENT_SOURCE_DIR}/windows/installer.nsi.in
            -DMAKENSIS=${MAKENSIS} -DAPP_ID=${HOMEWORK_APP_ID} -DMENU_NAME=${HOMEWORK_MENU_NAME}
            -DVERSION=${PROJECT_VERSION} -DPUBLISHER=${HOMEWORK_MAINTAINER_NAME}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/windows/make_packages.cmake
    USES_TERMINAL
    VERBATIM)
add_dependencies(windows_packages homework homework-batch logic_pictures_drawn)
