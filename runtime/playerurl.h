#pragma once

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

// The local path a "file://" URL names, percent-decoded once. The host writes a relative
// path straight after the scheme ("file://clip.flv"), so there is no host part: a path that
// does not start with '/' is taken relative to currentDir. Null when the URL is not a file
// URL or names no path.
QString FileUrlToPath(QStringView fileUrl, const QString &currentDir);

// Decodes %XX escapes once, reading the result as UTF-8.
QString PercentDecode(QStringView text);

} // namespace runtime
