// SPDX-License-Identifier: GPL-3.0-or-later
#include "movieahead.h"

#include "base/regularfile.h"
#include "engine/engine.h"
#include "engine/engineshelf.h"
#include "player/playerurl.h"
#include "playersession.h"

namespace runtime {

// Each failure on the way returns silently, and an engine already made is destroyed with its
// pointer; only one that accepted the file reaches the shelf.
void StartMovieAhead(const QString &playerUrl) {
    PlayerSession *session = PlayerSession::instance();
    if (!session)
        return;
    // The video's name as the control's player finds it in the same URL.
    const PlayerUrl parsed = ParsePlayerUrl(playerUrl);
    if (parsed.fileUrl.isEmpty())
        return;
    const QByteArray videoPath = FileUrlToLocalName(parsed.fileUrl, CurrentDirName());
    if (videoPath.isNull())
        return;
    // The opened file is moved on into openAhead() instead of being opened there a second time by
    // name.
    RegularFile video = OpenRegularFile(videoPath);
    if (!video.file)
        return;
    EngineShelf &shelf = session->engines();
    QString error;
    std::unique_ptr<Engine> engine = Engine::create(shelf.audioOutput(), &error);
    // openAhead() answers with the reason for a refusal, so an empty string means success.
    if (!engine || !engine->openAhead(videoPath, std::move(video)).isEmpty())
        return;
    shelf.keepAhead(std::move(engine));
}

} // namespace runtime
