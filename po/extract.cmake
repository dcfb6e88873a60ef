# SPDX-License-Identifier: GPL-3.0-or-later
# Extracts the texts of the desktop entry and the AppStream metadata into a gettext template:
#   cmake -DSOURCE_DIR=<project> -DOUTPUT=<file.pot> -DXGETTEXT=<xgettext> -DMETAINFO_ITS=<its>
#         -P extract.cmake
# xgettext runs in the project's folder, so that the template names the files by their paths
# in it.
# Of the desktop entry only what a menu shows in words: the product's name stays as it is, and
# so do the words marked translate="no" in the metainfo.
set(common --from-code=UTF-8 --add-location=file --sort-by-file --package-name=Kestrow
           "--copyright-holder=Kestrow developers" --msgid-bugs-address=dev@kestrow.invalid)
execute_process(
    COMMAND ${XGETTEXT} ${common} --language=Desktop --keyword= --keyword=GenericName
            --keyword=Comment --keyword=Keywords --output=${OUTPUT}
            resources/kestrow.desktop.in
    WORKING_DIRECTORY ${SOURCE_DIR}
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(
    COMMAND ${XGETTEXT} ${common} --its=${METAINFO_ITS} --join-existing --output=${OUTPUT}
            resources/kestrow.metainfo.xml.in
    WORKING_DIRECTORY ${SOURCE_DIR}
    COMMAND_ERROR_IS_FATAL ANY)
