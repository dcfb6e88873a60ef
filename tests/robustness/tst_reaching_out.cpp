// SPDX-License-Identifier: GPL-3.0-or-later
// Files that name other files or network addresses (playlists in several dialects, stream
// lists, edit lists, session descriptions, an MP4 track kept in another file), and a clip
// among subtitles, sound and scripts beside it: the program plays the one file it was given
// and nothing else, and reaches no network. Every run is traced (see filecheck.h); without
// strace there is nothing to see.

#include "filecheck.h"
#include "launch.h"

#include <QTest>

using robust::CorpusPath;
using robust::Expect;

class TestReachingOut : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!robust::CanTrace())
            QSKIP("strace is missing or cannot trace here: what a file makes the program "
                  "reach cannot be seen");
        QVERIFY(checker_.ready());
    }
    void cleanupTestCase() { checker_.report(); }

    void playsOnlyThatFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Expect>("expect");
        const auto row = [](const char *name, const char *file, Expect expect) {
            QTest::newRow(name) << CorpusPath(file) << expect;
        };
        // What these name lies in the corpus, where nothing may be opened but the file given.
        row("M3U list of a local file", "references/m3u_local.flv", Expect::Message);
        row("M3U list of web addresses", "references/m3u_http.flv", Expect::Message);
        row("M3U list of a file URL", "references/m3u_file_url.flv", Expect::Message);
        row("plain list of paths", "references/plain_list.flv", Expect::Message);
        row("PLS list", "references/pls.flv", Expect::Message);
        row("HLS list of a local segment", "references/hls_local.flv", Expect::Message);
        row("HLS list of a web segment", "references/hls_http.flv", Expect::Message);
        row("concatenation list", "references/ffconcat.flv", Expect::Message);
        row("edit list", "references/edl.flv", Expect::Message);
        row("cue sheet", "references/cue.flv", Expect::Message);
        row("session description (RTP)", "references/sdp.flv", Expect::Message);
        row("ASX list", "references/asx.flv", Expect::Message);
        row("reference file", "references/ref.flv", Expect::Message);
        // Its sound track's data lies in an MP4 file beside it: it plays without that sound.
        row("MP4 whose track refers to another file", "references/mp4_reference.flv",
            Expect::Picture);
        // Subtitles, sound, cover art, a script and settings beside it stay unread.
        row("clip among side files", "sidecars/clip.flv", Expect::Picture);
    }
    void playsOnlyThatFile() {
        QFETCH(QByteArray, file);
        QFETCH(Expect, expect);
        checker_.check(file, expect);
    }

private:
    robust::FileChecker checker_{robust::Tracing::Always};
};

QTEST_GUILESS_MAIN(TestReachingOut)
#include "tst_reaching_out.moc"
