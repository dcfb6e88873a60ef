// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/playermovie.h"

#include "base/regularfile.h"

#include <QCoreApplication>
#include <QList>

namespace runtime {

namespace {

// Ours is a few hundred bytes; anything far larger is not a player movie of ours.
constexpr qint64 kMaxMovieSize = 64 * 1024;

QString NotOurs() {
    //: Why the player movie cannot be loaded; follows "Cannot load the player movie "name": ".
    return QCoreApplication::translate("runtime::PlayerMovie", "it is not a Kestrow player movie.");
}

// A seek step in seconds: more than nothing, at most an hour.
bool ReadSeekStep(const QByteArray &value, double &step) {
    bool ok = false;
    step = value.toDouble(&ok);
    return ok && step > 0 && step <= 3600;
}

QString BadSetting(int lineNumber) {
    //: Why the player movie cannot be loaded; %1 is the number of the line at fault.
    return QCoreApplication::translate("runtime::PlayerMovie", "it is damaged (line %1).")
        .arg(lineNumber);
}

} // namespace

PlayerMovieLoad ParsePlayerMovie(const QByteArray &text) {
    QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.front().trimmed() != kPlayerMovieMagic)
        return {std::nullopt, NotOurs()};

    PlayerMovie movie;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            return {std::nullopt, BadSetting(i + 1)};
        const QByteArray key = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        bool ok = true;
        if (key == "seek-step") {
            ok = ReadSeekStep(value, movie.seekStep);
        } else if (key == "seek-step-large") {
            ok = ReadSeekStep(value, movie.seekStepLarge);
        } else if (key == "volume") {
            movie.volume = value.toInt(&ok);
            ok = ok && movie.volume >= 0 && movie.volume <= 100;
        }
        if (!ok)
            return {std::nullopt, BadSetting(i + 1)};
    }
    return {movie, QString()};
}

PlayerMovieLoad LoadPlayerMovie(const QByteArray &name) {
    RegularFile opened = OpenRegularFile(name);
    if (!opened.file)
        return {std::nullopt, opened.problem};
    if (opened.file->size() > kMaxMovieSize)
        return {std::nullopt, NotOurs()};
    return ParsePlayerMovie(opened.file->readAll());
}

} // namespace runtime
