# Installs the build into a scratch prefix and fails on any file missing from
# its place, or on a shipped fragment not installed.
# Usage: cmake -DBUILD=<build folder> -DPREFIX=<scratch folder> -DTEMPLATES=<shipped fragments>
#              -DAPP_ID=<application id> -P check_install.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    bin/homework
    bin/homework-batch
    share/homework/pictures/logic1.png
    share/homework/pictures/logic2.png
    share/homework/pictures/logic3.png
    share/applications/${APP_ID}.desktop
    share/metainfo/${APP_ID}.metainfo.xml
    share/icons/hicolor/scalable/apps/${APP_ID}.svg
    share/doc/homework/copyright
    share/doc/homework/changelog.gz
    share/man/man1/homework.1.gz
    share/man/man1/homework-batch.1.gz)
foreach(size 16 32 48 64 128 256)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
file(GLOB fragments RELATIVE ${TEMPLATES} ${TEMPLATES}/report*.txt)
list(TRANSFORM fragments PREPEND share/homework/templates/)
list(APPEND expected ${fragments})

set(missing 0)
foreach(file IN LISTS expected)
    if(NOT EXISTS ${PREFIX}/${file})
        message(SEND_ERROR "not installed: ${file}")
        math(EXPR missing "${missing} + 1")
    endif()
endforeach()
file(GLOB installed_fragments RELATIVE ${PREFIX}/share/homework/templates ${PREFIX}/share/homework/templates/*)
list(LENGTH installed_fragments installed_count)
list(LENGTH fragments shipped_count)
if(NOT installed_count EQUAL shipped_count)
    message(SEND_ERROR "${installed_count} files in share/homework/templates, ${shipped_count} fragments shipped")
    math(EXPR missing "${missing} + 1")
endif()
if(missing GREATER 0)
    message(FATAL_ERROR "${missing} fault(s) in the installation")
endif()
