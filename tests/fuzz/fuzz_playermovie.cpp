// SPDX-License-Identifier: GPL-3.0-or-later
// The player movie reader over any text: it either gives settings within their ranges or
// says why the file is not a movie of ours.

#include "player/playermovie.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const runtime::PlayerMovieLoad load = runtime::ParsePlayerMovie(text);
    if (load.movie) {
        const runtime::PlayerMovie &movie = *load.movie;
        if (!(movie.seekStep > 0 && movie.seekStep <= 3600) ||
            !(movie.seekStepLarge > 0 && movie.seekStepLarge <= 3600) || movie.volume < 0 ||
            movie.volume > 100 || !load.problem.isEmpty())
            std::abort();
    } else if (load.problem.isEmpty()) {
        std::abort();
    }
    return 0;
}
