// SPDX-License-Identifier: GPL-3.0-or-later
// Valid clips of several codec mixes, damaged FLV files and files that are no FLV at all,
// each opened through the real program's command line: it plays, plays as far as it can or
// says that it cannot, and holds up (see filecheck.h for what each run checks).

#include "filecheck.h"

#include <QTest>

using robust::CorpusPath;
using robust::Expect;

class TestBadContent : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(checker_.ready()); }
    void cleanupTestCase() { checker_.report(); }

    void opens_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Expect>("expect");
        const auto row = [](const char *name, const char *file, Expect expect) {
            QTest::newRow(name) << CorpusPath(file) << expect;
        };
        row("Sorenson video, MP3 sound", "clips/sorenson_mp3.flv", Expect::Picture);
        row("H.264 video, AAC sound", "clips/h264_aac.flv", Expect::Picture);
        row("Sorenson video, ADPCM sound", "clips/sorenson_adpcm.flv", Expect::Picture);
        row("video alone", "clips/video_only.flv", Expect::Picture);
        row("sound alone", "clips/audio_only.flv", Expect::Nothing);
        row("no metadata", "clips/no_metadata.flv", Expect::Picture);
        // Many FLV downloads are MP4 files under an FLV name.
        row("H.264/AAC MP4 under an FLV name", "foreign/mp4.flv", Expect::Picture);

        row("empty", "damaged/empty.flv", Expect::Message);
        row("header alone", "damaged/header_only.flv", Expect::Message);
        row("bad signature", "damaged/bad_signature.flv", Expect::Message);
        row("cut in the header", "damaged/cut_in_header.flv", Expect::Message);
        row("cut in the metadata", "damaged/cut_in_metadata.flv", Expect::Message);
        // Half a key frame decodes to whatever the decoder makes of it.
        row("cut in the first key frame", "damaged/cut_in_keyframe.flv", Expect::Anything);
        row("cut at half", "damaged/cut_at_half.flv", Expect::Picture);
        row("bit flips in tag headers", "damaged/flipped_tag_headers.flv", Expect::Something);
        row("a tag larger than the file", "damaged/oversized_tag.flv", Expect::Picture);
        row("thousands of empty tags", "damaged/zero_size_tags.flv", Expect::Picture);
        row("garbage between tags", "damaged/garbage_between_tags.flv", Expect::Something);
        row("timestamps going backwards", "damaged/time_backwards.flv", Expect::Picture);
        row("timestamps jumping by hours", "damaged/time_jumps_hours.flv", Expect::Picture);
        row("metadata: NaN and infinity", "damaged/meta_nan.flv", Expect::Picture);
        row("metadata: huge width and height", "damaged/meta_huge_size.flv", Expect::Picture);
        row("metadata: deep nesting", "damaged/meta_deep_nesting.flv", Expect::Picture);
        row("metadata: a keyframe index of 268 million entries", "damaged/meta_keyframe_index.flv",
            Expect::Picture);

        // Other kinds of file are refused, even where the engine could read them.
        row("an image", "foreign/image.flv", Expect::Message);
        row("a Matroska file", "foreign/matroska.flv", Expect::Message);
        row("a WebM file", "foreign/webm.flv", Expect::Message);
        row("an AVI file", "foreign/avi.flv", Expect::Message);
        row("text", "foreign/text.flv", Expect::Message);
        row("random bytes", "foreign/random.flv", Expect::Message);
    }
    void opens() {
        QFETCH(QByteArray, file);
        QFETCH(Expect, expect);
        checker_.check(file, expect);
    }

private:
    robust::FileChecker checker_{robust::Tracing::UnlessCheckingLeaks};
};

QTEST_GUILESS_MAIN(TestBadContent)
#include "tst_bad_content.moc"
