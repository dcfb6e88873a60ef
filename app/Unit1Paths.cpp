// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "executable.h"

#include <QUrl>

#include <cstdint>
#include <string_view>

namespace {

// How many bytes from at form one well-formed UTF-8 character, or 0 when the byte there does
// not start one (a Latin-1 name copied from another system, for instance).
std::size_t Utf8CharLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint8_t>(text[i]);
    };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF; // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = at + 2; i < at + length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

// The characters a file URL must escape to name the same file once its reader decodes it:
// "%" and "#" and "?" would end or change the path, "&" would end the player URL's "file"
// parameter, a blank ends a URL, and "\" is an ordinary name character on Linux that a
// reader could take for a Windows folder separator.
constexpr std::string_view kEscaped = "%#?& \\";

void AppendEscape(std::string &url, std::uint8_t byte) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    url += '%';
    url += kHex[byte >> 4];
    url += kHex[byte & 0xF];
}

} // namespace

std::string PathToFileUrl(const std::string &path) {
    // Linux names are bytes: a byte that is not part of well-formed UTF-8 travels as an
    // escape, so the URL stays text and the name reaches the file system unchanged.
    std::string url = "file://";
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t length = Utf8CharLength(path, at);
        if (length == 0 || (length == 1 && kEscaped.find(path[at]) != std::string_view::npos)) {
            AppendEscape(url, static_cast<std::uint8_t>(path[at]));
            ++at;
        } else {
            url.append(path, at, length);
            at += length;
        }
    }
    return url;
}

std::string PlayerUrl(const std::string &path) {
    return PathToFileUrl(platform::ExecutableDir() + "play.swf") + "?file=" + PathToFileUrl(path) +
           "&autostart=true";
}

std::string FileNamePart(const std::string &path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LocalFilePath(const QUrl &url) {
    // As QUrl::toLocalFile does: a host comes before the path, in the network's "//host" form.
    QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!url.host().isEmpty())
        path.prepend("//" + url.host(QUrl::FullyEncoded).toLatin1());
    return path.toStdString();
}
