// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "application.h"
#include "executable.h"
#include "shell.h"

#include <QMessageBox>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Older runtimes cannot play the player movie.
constexpr int MinimumFlashMajorVersion = 10;
constexpr char InstallerFile[] = "install_flash_player_10_active_x.exe";

} // namespace

int GetFlashMajorVersion(QWidget *owner) {
    int result = 0;
    try {
        TShockwaveFlash probe(owner);
        probe.SetParent(owner);
        result = static_cast<int>(static_cast<std::uint32_t>(probe.FlashVersion()) >> 16);
    } catch (...) {
        // No control, or one that cannot tell its version: there is no usable control.
    }
    return result;
}

void TForm1::Timer1Timer(QObject * /*Sender*/) {
    Timer1->stop();
    if (GetFlashMajorVersion(this) < MinimumFlashMajorVersion) {
        //: The message at start when the player runtime is missing or too old; the installer
        //: starts once it is closed.
        QMessageBox box(QMessageBox::NoIcon, platform::Application::Instance()->Title(),
                        tr("Install Flash ActiveX 10."), QMessageBox::Ok, this);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
        // The system asked the program to end while the message showed (at logout, say): the
        // message was not answered, and nothing is started on the way out.
        if (platform::Application::Ending())
            return;
        // Whether the installer could be started is not looked at: the program ends anyway.
        platform::ShellExecute(this, "open", platform::ExecutableDir() + InstallerFile, "", "",
                               platform::SW_SHOWNORMAL);
        close();
        return;
    }
    if (const std::optional<std::string> movie = CommandLineMovie())
        OpenMovie(*movie);
}

std::optional<std::string> CommandLineMovie() {
    // The shell has already split the command line; an empty argument stands for none, as
    // an empty pair of quotes does.
    std::vector<std::string> args = platform::Application::Instance()->Arguments();
    std::erase_if(args, [](const std::string &arg) { return arg.empty(); });
    if (args.size() != 1)
        return std::nullopt;
    return args.front();
}
