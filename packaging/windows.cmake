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
install(FILES ${program_ico} DESTINATION .)

# Each program's resources: the icon, the manifest, the version and what the
# program is (windows/program.rc.in).
set(program_manifest ${CMAKE_CURRENT_SOURCE_DIR}/windows/program.manifest)
set(version_numbers ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH}
    ${PROJECT_VERSION_TWEAK} 0 0 0 0)
list(FILTER version_numbers EXCLUDE REGEX "^$")
list(SUBLIST version_numbers 0 4 version_numbers)
list(JOIN version_numbers "," version_numbers)
set(homework_description "${HOMEWORK_SUMMARY}")
set(homework-batch_description "${HOMEWORK_SUMMARY}: моделирование без окна")
foreach(program IN ITEMS homework homework-batch)
    set(file_description "${${program}_description}")
    configure_file(windows/program.rc.in ${program}.rc @ONLY)
    target_sources(${program} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc)
    set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc TARGET_DIRECTORY ${program}
        APPEND PROPERTY OBJECT_DEPENDS ${program_manifest} ${program_ico})
endforeach()
# Reads a file's version resource as Windows gives it: the smoke test's.
add_executable(version_info windows/version_info.cpp)
target_link_libraries(version_info PRIVATE version shell32)
# Runs with no MinGW libraries beside it, and holds no Qt.
target_link_options(version_info PRIVATE -static)
set_target_properties(version_info PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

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
# The texts a student opens, in UTF-8 with a byte-order mark and CRLF lines,
# which every Notepad reads: the licence, and how to start, where the reports
# go and whom to ask.
function(homework_windows_text text name)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    string(ASCII 239 187 191 byte_order_mark)
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/texts/${name} CONTENT "${byte_order_mark}${text}")
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/texts/${name} DESTINATION .)
endfunction()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/windows/readme-ru.txt.in)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
homework_windows_text("${licence}" LICENSE.txt)
file(READ windows/readme-ru.txt.in readme)
string(CONFIGURE "${readme}" readme @ONLY)
homework_windows_text("${readme}" ПРОЧТИ.txt)

# cmake --build <build> --target windows_packages: the zipped folder and the
# installer, in <build>/packages.
find_program(MAKENSIS makensis REQUIRED)
add_custom_target(windows_packages
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DOUT=${CMAKE_BINARY_DIR}/packages
            -DNAME=homework-${PROJECT_VERSION}-win64 -DNSI=${CMAKE_CURRENT_SOURCE_DIR}/windows/installer.nsi.in
            -DMAKENSIS=${MAKENSIS} -DSTRIP=${CMAKE_STRIP} -DAPP_ID=${HOMEWORK_APP_ID}
            -DMENU_NAME=${HOMEWORK_MENU_NAME} -DGRADING_MENU_NAME=${HOMEWORK_GRADING_NAME}
            -DSUMMARY=${HOMEWORK_SUMMARY}
            -DVERSION=${PROJECT_VERSION} -DVERSION_NUMBERS=${version_numbers}
            -DPUBLISHER=${HOMEWORK_MAINTAINER_NAME} -DCOPYRIGHT=${HOMEWORK_COPYRIGHT}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/windows/make_packages.cmake
    USES_TERMINAL
    VERBATIM)
add_dependencies(windows_packages homework homework-batch logic_pictures_drawn version_info)
