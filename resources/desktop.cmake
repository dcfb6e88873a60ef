# What a desktop needs to list, show and start the program: the desktop entry, the AppStream
# metadata, the icons and the manual page. Entry, metadata and icons are named by the
# application's id, so that a software centre ties them together.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(desktop_entry ${CMAKE_CURRENT_BINARY_DIR}/${KESTROW_DESKTOP_ENTRY})
configure_file(kestrow.desktop.in ${desktop_entry} @ONLY)

# Until the project states a licence the metadata names none.
set(KESTROW_LICENSE_ELEMENT "")
if(KESTROW_LICENSE)
    set(KESTROW_LICENSE_ELEMENT "<project_license>${KESTROW_LICENSE}</project_license>")
endif()
set(metainfo ${CMAKE_CURRENT_BINARY_DIR}/${KESTROW_APP_ID}.metainfo.xml)
configure_file(kestrow.metainfo.xml.in ${metainfo} @ONLY)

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
