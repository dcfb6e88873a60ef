# SPDX-License-Identifier: GPL-3.0-or-later
# What a desktop needs to list, show and start the program: the desktop entry, the AppStream
# metadata, the icons and the manual page. Entry, metadata and icons are named by the
# application's id, so that a software centre ties them together.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

# The entry and the metadata with the build's facts filled in, then with the translations of
# po/ merged in as msgfmt does it for Debian's packages: Name[de]=..., <summary xml:lang="de">.
# msgfmt finds the metadata's rules by the file's name, which ends in .metainfo.xml.
set(desktop_entry ${CMAKE_CURRENT_BINARY_DIR}/${KESTROW_DESKTOP_ENTRY})
set(metainfo ${CMAKE_CURRENT_BINARY_DIR}/${KESTROW_APP_ID}.metainfo.xml)
set(untranslated ${CMAKE_CURRENT_BINARY_DIR}/untranslated)
configure_file(kestrow.desktop.in ${untranslated}/${KESTROW_DESKTOP_ENTRY} @ONLY)
configure_file(kestrow.metainfo.xml.in ${untranslated}/${KESTROW_APP_ID}.metainfo.xml @ONLY)
add_custom_command(OUTPUT ${desktop_entry}
    COMMAND ${KESTROW_MSGFMT} --desktop --template=${untranslated}/${KESTROW_DESKTOP_ENTRY}
            -d ${KESTROW_PO_DIR} --output-file=${desktop_entry}
    DEPENDS ${untranslated}/${KESTROW_DESKTOP_ENTRY} ${KESTROW_PO_FILES}
    COMMENT "Merging the translations into the desktop entry"
    VERBATIM)
add_custom_command(OUTPUT ${metainfo}
    COMMAND ${KESTROW_MSGFMT} --xml --template=${untranslated}/${KESTROW_APP_ID}.metainfo.xml
            -d ${KESTROW_PO_DIR} --output-file=${metainfo}
    DEPENDS ${untranslated}/${KESTROW_APP_ID}.metainfo.xml ${KESTROW_PO_FILES}
    COMMENT "Merging the translations into the AppStream metadata"
    VERBATIM)
add_custom_target(kestrow_desktop_files ALL DEPENDS ${desktop_entry} ${metainfo})
# The tests read the entry the build installs.
set(KESTROW_DESKTOP_ENTRY ${desktop_entry} PARENT_SCOPE)

set(manpage ${CMAKE_CURRENT_BINARY_DIR}/man/kestrow.1)
configure_file(kestrow.1.in ${manpage} @ONLY)
kestrow_add_gzip(kestrow_manpage ${manpage})

# The scalable icon, and the bitmap sizes that desktops and software centres still look for.
set(icon_sizes 16 22 24 32 48 64 128 256)
set(icons)
foreach(size IN LISTS icon_sizes)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}/${KESTROW_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}
        COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png}
                ${CMAKE_CURRENT_SOURCE_DIR}/kestrow.svg
        DEPENDS kestrow.svg
        COMMENT "Drawing the ${size} px icon")
    list(APPEND icons ${png})
    install(FILES ${png}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(kestrow_icons ALL DEPENDS ${icons})

install(FILES ${desktop_entry} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES kestrow.svg RENAME ${KESTROW_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${manpage}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
