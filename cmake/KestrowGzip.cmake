# SPDX-License-Identifier: GPL-3.0-or-later
# kestrow_add_gzip(target file)
# Builds file.gz beside file, as Debian installs manual pages and changelogs: the best
# compression, no name or time stamp inside, so that the same input gives the same bytes.
find_program(GZIP gzip REQUIRED)
function(kestrow_add_gzip target file)
    add_custom_command(OUTPUT ${file}.gz
        COMMAND ${GZIP} -9nkf ${file}
        DEPENDS ${file}
        COMMENT "Compressing ${file}")
    add_custom_target(${target} ALL DEPENDS ${file}.gz)
endfunction()
