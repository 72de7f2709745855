# Writes a program's manual page from its --help and --version, by help2man,
# then gzips it as Debian ships it. The page names the program without the
# build's path, and the thread default in words rather than the build
# machine's count, so it is the same wherever it is made.
# Usage: cmake -DPROGRAM=<built program> -DNAME=<its installed name> -DWHAT=<the page's one line>
#              -DHELP2MAN=<help2man> -DEPOCH=<the release's time> -DOUT=<page.1> -P man_page.cmake
cmake_minimum_required(VERSION 3.25)

foreach(option IN ITEMS help version)
    execute_process(COMMAND ${PROGRAM} --${option} OUTPUT_VARIABLE ${option} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${PROGRAM} --${option} failed: ${result}")
    endif()
endforeach()
string(REGEX REPLACE "^Usage: [^ \n]+" "Usage: ${NAME}" help "${help}")
# The --threads entry, to the next option: its default is this machine's.
string(FIND "${help}" "\n  --threads " start)
if(start GREATER_EQUAL 0)
    string(SUBSTRING "${help}" ${start} -1 rest)
    string(SUBSTRING "${rest}" 1 -1 after_start)
    string(FIND "${after_start}" "\n  -" end)
    if(end GREATER_EQUAL 0)
        math(EXPR end "${end} + 1")
    endif()
    string(SUBSTRING "${rest}" 0 ${end} entry)
    string(REGEX REPLACE "default[ \n]+[0-9]+,[ \n]+" "default as many as " words "${entry}")
    if(words STREQUAL entry)
        message(FATAL_ERROR "The --threads help no longer reads \"default N, ...\": "
            "say its default in words here:\n${entry}")
    endif()
    string(REPLACE "${entry}" "${words}" help "${help}")
endif()

# Each example one paragraph of its own, its wrapped lines joined: help2man
# makes a paragraph of each indented line.
string(FIND "${help}" "\nExamples:\n" start)
if(start GREATER_EQUAL 0)
    math(EXPR start "${start} + 11")
    string(SUBSTRING "${help}" 0 ${start} before)
    string(SUBSTRING "${help}" ${start} -1 rest)
    string(FIND "${rest}" "\n\n" end)
    string(SUBSTRING "${rest}" 0 ${end} examples)
    string(SUBSTRING "${rest}" ${end} -1 after)
    string(REGEX REPLACE "\n   +" " " examples "${examples}")
    string(REPLACE "\n  " "\n\n  " examples "${examples}")
    set(help "${before}${examples}${after}")
endif()

# help2man reads the texts from a stand-in of the program's own name.
get_filename_component(folder ${OUT} DIRECTORY)
set(scratch ${folder}/${NAME}.help2man)
file(REMOVE_RECURSE ${scratch})
file(WRITE ${scratch}/help.txt "${help}")
file(WRITE ${scratch}/version.txt "${version}")
file(WRITE ${scratch}/${NAME}
    "#!/bin/sh\ncase \"$1\" in\n--help) cat '${scratch}/help.txt' ;;\n--version) cat '${scratch}/version.txt' ;;\nesac\n")
file(CHMOD ${scratch}/${NAME} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${EPOCH} LC_ALL=C.UTF-8
        ${HELP2MAN} --locale=C.UTF-8 --no-info --section=1 --name=${WHAT} --output=${OUT} ${scratch}/${NAME}
    COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${scratch})
execute_process(COMMAND gzip -9nf ${OUT} -c OUTPUT_FILE ${OUT}.gz COMMAND_ERROR_IS_FATAL ANY)
