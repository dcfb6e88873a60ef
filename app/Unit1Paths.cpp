#include "Unit1.h"

namespace {

void ReplaceAll(std::string &text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string PathToFileUrl(const std::string &path) {
    std::string url = path;
    // "%" first, so that the escapes added after it are not escaped again.
    ReplaceAll(url, "%", "%25");
    ReplaceAll(url, "#", "%23");
    ReplaceAll(url, "&", "%26");
    ReplaceAll(url, " ", "%20");
    ReplaceAll(url, "\\", "/");
    return "file://" + url;
}

std::string FileNamePart(const std::string &path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
