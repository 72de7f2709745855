# Makes the Windows packages from one installed folder: the folder itself,
# zipped, and the installer holding the same files.
# cmake -DBUILD=<build folder> -DOUT=<packages folder> -DNAME=<folder name>
#       -DNSI=<installer.nsi.in> -DMAKENSIS=<makensis> -DSTRIP=<strip> -DAPP_ID=… -DMENU_NAME=… -DGRADING_MENU_NAME=…
#       -DSUMMARY=… -DVERSION=… -DVERSION_NUMBERS=a,b,c,d -DPUBLISHER=… -DCOPYRIGHT=…
#       -P make_packages.cmake
set(folder ${OUT}/${NAME})
file(REMOVE_RECURSE ${folder} ${OUT}/${NAME}.zip ${OUT}/${NAME}-setup.exe)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${folder} --strip
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
# The Qt and MinGW libraries come with their debugging sections, more than
# half their size.
file(GLOB_RECURSE libraries ${folder}/*.dll)
foreach(library IN LISTS libraries)
    execute_process(COMMAND ${STRIP} --strip-unneeded ${library} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# In a UTF-8 locale the archive flags its names as UTF-8, which Windows then
# reads so, and not in the system's code page.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
        ${CMAKE_COMMAND} -E tar cf ${NAME}.zip --format=zip ${NAME}
    WORKING_DIRECTORY ${OUT} COMMAND_ERROR_IS_FATAL ANY)

# Every file by name, so that the uninstaller removes those and no other.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${folder} ${folder}/*)
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${folder} ${folder}/*)
set(INSTALL_LINES "    SetOutPath \"$INSTDIR\"\n    File /r \"${folder}/*\"")
set(UNINSTALL_LINES)
foreach(file IN LISTS files)
    string(REPLACE / \\ windows_path ${file})
    string(APPEND UNINSTALL_LINES "    Delete \"$INSTDIR\\${windows_path}\"\n")
endforeach()
# Folders after their contents, the deepest first.
list(REMOVE_ITEM entries ${files})
list(SORT entries ORDER DESCENDING)
foreach(entry IN LISTS entries)
    string(REPLACE / \\ windows_path ${entry})
    string(APPEND UNINSTALL_LINES "    RMDir \"$INSTDIR\\${windows_path}\"\n")
endforeach()

# The size the system's list of programs shows, in KiB.
set(bytes 0)
foreach(file IN LISTS files)
    file(SIZE ${folder}/${file} size)
    math(EXPR bytes "${bytes} + ${size}")
endforeach()
math(EXPR ESTIMATED_SIZE "(${bytes} + 1023) / 1024")

set(HOMEWORK_APP_ID ${APP_ID})
set(HOMEWORK_MENU_NAME ${MENU_NAME})
set(HOMEWORK_GRADING_NAME ${GRADING_MENU_NAME})
set(HOMEWORK_MAINTAINER_NAME ${PUBLISHER})
set(HOMEWORK_SUMMARY ${SUMMARY})
set(HOMEWORK_COPYRIGHT ${COPYRIGHT})
set(PROJECT_VERSION ${VERSION})
string(REPLACE , . VERSION_NUMBERS ${VERSION_NUMBERS})
set(FOLDER ${folder})
set(INSTALLER_NAME ${NAME}-setup.exe)
set(INSTALLER ${OUT}/${INSTALLER_NAME})
configure_file(${NSI} ${OUT}/installer.nsi @ONLY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${MAKENSIS} -V2 -INPUTCHARSET UTF8 ${OUT}/installer.nsi
    COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "Windows packages:\n  ${OUT}/${NAME}.zip\n  ${INSTALLER}")
