// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/avinput.h"

#include <QCoreApplication>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace runtime {

AvInput::~AvInput() {
    close();
}

void AvInput::close() {
    avformat_close_input(&context_);
}

int AvInput::interrupted(void *self) {
    const AvInput &input = *static_cast<AvInput *>(self);
    return input.deadline_.hasExpired() || (input.cancel_ && input.cancel_->load()) ? 1 : 0;
}

void AvInput::allowTime(int timeLimitMs) {
    deadline_.setRemainingTime(timeLimitMs);
}

QString AvInput::open(const QByteArray &path, qint64 probeBytes, double probeSeconds,
                      int timeLimitMs) {
    close();
    allowTime(timeLimitMs);
    context_ = avformat_alloc_context();
    if (!context_)
        //: Why a file cannot be read, after "Cannot read the file:".
        return QCoreApplication::translate("runtime::AvInput", "there is not enough memory");
    context_->interrupt_callback = {&AvInput::interrupted, this};

    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", "flv,mov", 0);
    av_dict_set_int(&options, "probesize", probeBytes, 0);
    av_dict_set_int(&options, "analyzeduration", qint64(probeSeconds * AV_TIME_BASE), 0);
    // An MP4 may name other files for its samples: those are never opened.
    av_dict_set(&options, "enable_drefs", "0", 0);
    // The "file:" prefix keeps a name with a colon in it a file's name, not a protocol's.
    const int opened =
        avformat_open_input(&context_, QByteArray("file:" + path).constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        // avformat_open_input frees the context when it fails.
        context_ = nullptr;
        if (opened == AVERROR_INVALIDDATA)
            //: Why a file cannot be read, after "Cannot read the file:".
            return QCoreApplication::translate("runtime::AvInput",
                                               "it is neither an FLV nor an MP4 file");
        return AvErrorText(opened);
    }
    if (const int found = avformat_find_stream_info(context_, nullptr); found < 0) {
        avformat_close_input(&context_);
        return AvErrorText(found);
    }
    return {};
}

QString AvErrorText(int error) {
    if (error == AVERROR_EXIT)
        //: Why a file cannot be read, after "Cannot read the file:".
        return QCoreApplication::translate("runtime::AvInput", "reading it took too long");
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    // "No such file or directory" reads as the end of a sentence in lower case.
    QString words = QString::fromUtf8(text);
    if (words.size() > 1 && words[1].isLower())
        words[0] = words[0].toLower();
    return words;
}

} // namespace runtime
