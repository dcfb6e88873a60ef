// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace runtime {

// What the host asks for in the URL it loads: the player movie and its parameters.
struct PlayerUrl {
    QString movieUrl; // everything before the first '?'
    QString fileUrl;  // the "file" parameter as written (a file URL); empty when absent
    bool autostart = false;
};

// Splits a player URL such as
//     file:///opt/kestrow/play.swf?file=file:///home/u/a%20b.flv&autostart=true
// at the first '?', then the query at '&' and each pair at its first '='. The host escapes
// each path once, so the "file" value is decoded once, by FileUrlToPath, and no more.
PlayerUrl ParsePlayerUrl(QStringView url);

// The local path a "file://" URL names, as the bytes the file system knows it by: the URL is
// percent-decoded once, and an escape stands for one byte of the name whether or not that
// byte is part of UTF-8 text (names copied from other systems often are not). The host writes
// a relative path straight after the scheme ("file://clip.flv"), so there is no host part: a
// path that does not start with '/' is taken relative to currentDir. Null when the URL is not
// a file URL or names no path. With an empty currentDir a relative path stays relative.
QByteArray FileUrlToLocalName(QStringView fileUrl, const QByteArray &currentDir);

// FileUrlToLocalName as text, decoded the way Qt decodes file names.
QString FileUrlToPath(QStringView fileUrl, const QString &currentDir);

// The current folder as the file system knows it: bytes, not always UTF-8 (QDir's text
// would turn a byte that is not UTF-8 into U+FFFD and name another folder). Null when the
// folder cannot be read (it was deleted, say).
QByteArray CurrentDirName();

// Decodes %XX escapes once, reading the result as UTF-8.
QString PercentDecode(QStringView text);

} // namespace runtime
