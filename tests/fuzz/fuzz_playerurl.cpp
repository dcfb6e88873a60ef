// SPDX-License-Identifier: GPL-3.0-or-later
// The player URL reader over any text, and the round trip the program relies on: the host
// writes the player movie's path and the video's name into a player URL, the player reads
// them back. Whatever bytes a Linux name may hold (any but NUL), in the video's name, the
// current folder and the install folder, the player finds the same files by the same bytes.

#include "Unit1.h"
#include "player/playerurl.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

namespace {

// A folder as the system gives it: absolute, no NUL.
std::string Folder(std::string bytes) {
    std::erase(bytes, '\0');
    return bytes.starts_with('/') ? bytes : '/' + bytes;
}

QByteArray Bytes(const std::string &text) {
    return QByteArray::fromStdString(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::string name = input.ConsumeRandomLengthString(512);
    const std::string currentDir = Folder(input.ConsumeRandomLengthString(512));
    std::string installDir = Folder(input.ConsumeRandomLengthString(512));
    if (!installDir.ends_with('/'))
        installDir += '/'; // the executable's folder ends with its separator
    const std::string text = input.ConsumeRemainingBytesAsString();

    // Any text as a player URL: a file named is absolute once the current folder is.
    const runtime::PlayerUrl any = runtime::ParsePlayerUrl(QString::fromUtf8(Bytes(text)));
    const QByteArray anyName = runtime::FileUrlToLocalName(any.fileUrl, Bytes(currentDir));
    if (!anyName.isNull() && !anyName.startsWith('/'))
        std::abort();
    runtime::PercentDecode(QString::fromUtf8(Bytes(text)));

    // The host's URL, as the control receives it (text), read back.
    std::erase(name, '\0');
    if (name.empty())
        return 0; // the host opens no movie for an empty name
    const std::string moviePath = installDir + "play.swf";
    const std::string url =
        PathToFileUrl(moviePath) + "?file=" + PathToFileUrl(name) + "&autostart=true";
    const QString urlText = QString::fromUtf8(Bytes(url));
    if (urlText.toUtf8() != Bytes(url))
        std::abort(); // the URL is text: it survives the trip through UTF-16
    const runtime::PlayerUrl parsed = runtime::ParsePlayerUrl(urlText);
    if (!parsed.autostart)
        std::abort();
    if (runtime::FileUrlToLocalName(parsed.movieUrl, Bytes(currentDir)) != Bytes(moviePath))
        std::abort();
    const std::string expected = name.starts_with('/')       ? name
                                 : currentDir.ends_with('/') ? currentDir + name
                                                             : currentDir + '/' + name;
    if (runtime::FileUrlToLocalName(parsed.fileUrl, Bytes(currentDir)) != Bytes(expected))
        std::abort();
    // The caption's name is the part after the last separator of the name as given.
    const std::string part = FileNamePart(name);
    if (part.find('/') != std::string::npos || !name.ends_with(part))
        std::abort();
    return 0;
}
