// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace runtime {

// The player movie the host loads before any video: a small text file of ours, "play.swf"
// beside the host executable. Its first line is kPlayerMovieMagic; then "key = value"
// settings, blank lines and '#' comments. Unknown keys are ignored so that an older runtime
// can load a newer movie.
inline constexpr char kPlayerMovieMagic[] = "KESTROW-PLAYER-MOVIE 1";

struct PlayerMovie {
    double seekStep = 5.0;       // seconds the arrow keys seek ("seek-step")
    double seekStepLarge = 30.0; // seconds they seek with Shift ("seek-step-large")
    int volume = 100;            // starting volume in percent, 0 to 100 ("volume")
};

// A player movie, or why the file is not one, in words that finish the sentence
// "Cannot load the player movie "x": ...".
struct PlayerMovieLoad {
    std::optional<PlayerMovie> movie;
    QString problem;
};

// Reads the settings from a movie's text.
PlayerMovieLoad ParsePlayerMovie(const QByteArray &text);

// Opens and reads the movie file by its name as the file system knows it (bytes); only a
// small regular file is read, and opening it never waits.
PlayerMovieLoad LoadPlayerMovie(const QByteArray &name);

} // namespace runtime
