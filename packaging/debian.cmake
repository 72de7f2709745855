# What a Debian package holds beside the programs and the desktop files: the
# licence in Debian's machine-readable form, the changelog, the manual pages,
# and the programs stripped as dh_strip strips them.

# The licence's text, from LICENSE.
string(STRIP "${HOMEWORK_LICENCE_TEXT}" expat_text)
# A paragraph's lines indented by one space, an empty line as " .".
string(REPLACE "\n\n" "\n.\n" expat_text "${expat_text}")
string(REPLACE "\n" "\n " expat_text " ${expat_text}")
configure_file(debian/copyright.in copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The changelog, gzipped without a time stamp, as Debian's tools do.
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog)
execute_process(COMMAND gzip -9n -c ${changelog} OUTPUT_FILE ${changelog}.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual pages, from each program's --help, dated by the release.
find_program(HELP2MAN help2man REQUIRED)
execute_process(COMMAND date -d "${HOMEWORK_RELEASE_TIME}" +%s
    OUTPUT_VARIABLE release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(man_folder ${CMAKE_CURRENT_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${man_folder})
set(homework_man_line "the reliability theory homework's window: a repairable system simulated")
set(homework-batch_man_line "the reliability theory homework's simulation without a window")
set(man_pages)
foreach(program IN ITEMS homework homework-batch)
    set(page ${man_folder}/${program}.1)
    add_custom_command(OUTPUT ${page} ${page}.gz
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program}
                "-DWHAT=${${program}_man_line}" -DHELP2MAN=${HELP2MAN} -DEPOCH=${release_epoch}
                -DOUT=${page} -P ${CMAKE_CURRENT_SOURCE_DIR}/debian/man_page.cmake
        DEPENDS ${program} debian/man_page.cmake
        COMMENT "Manual page of ${program}"
        VERBATIM)
    list(APPEND man_pages ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    add_test(NAME man_page_${program}
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DPAGE=${page}
                -DBUILD=${CMAKE_BINARY_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/debian/check_man_page.cmake)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})

# A stripped program keeps the compilers' names in .comment, which dh_strip
# removes as well.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(program IN ITEMS homework homework-batch)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")
