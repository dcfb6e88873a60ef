// SPDX-License-Identifier: GPL-3.0-or-later
#include "controlhost.h"

#include "classregistry.h"
#include "errors.h"
#include "executable.h"

#include <QCoreApplication>
#include <QWidget>

#include <dlfcn.h>

#include <future>
#include <map>
#include <optional>

namespace platform {

namespace {

// The module registered for classId in the registry beside the executable.
std::optional<std::string> ModuleFor(const char *classId) {
    return RegisteredModule(classId, ExecutableDir());
}

// Loads the module at path, a name as the file system knows it: the install folder's name
// need not be UTF-8, so it goes to the loader as the bytes it is. Modules stay loaded.
void *LoadModule(const std::string &path) {
    return ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
}

QString LoaderError() {
    const char *error = ::dlerror();
    return error ? QString::fromLocal8Bit(error)
                 : QCoreApplication::translate("platform::ControlHost", "Unknown error");
}

// A module being loaded ahead of its first use, on a thread of its own.
std::future<void> &Preloading() {
    static std::future<void> preloading;
    return preloading;
}

// The movie the host expects to load into its first control, until the module is told of it.
// GUI thread only.
struct ExpectedMovie {
    std::string classId;
    QString url;
};
std::optional<ExpectedMovie> &Expected() {
    static std::optional<ExpectedMovie> expected;
    return expected;
}

// Tells a module just loaded of the movie expected, once, if it wants to know.
void TellExpectedMovie(void *module) {
    if (!Expected())
        return;
    const ExpectedMovie movie = std::move(*Expected());
    Expected().reset();
    if (auto tell = reinterpret_cast<ExpectMovieFn>(::dlsym(module, kExpectMovieSymbol)))
        tell(movie.classId.c_str(), &movie.url);
}

// Loaded modules by path. A module stays loaded: its instances and the code behind their
// windows must outlive any one caller.
CreateControlFn EntryPoint(const std::string &modulePath) {
    static std::map<std::string, CreateControlFn> loaded;
    if (auto it = loaded.find(modulePath); it != loaded.end())
        return it->second;
    if (Preloading().valid())
        Preloading().wait();

    void *module = LoadModule(modulePath);
    if (!module)
        throw EOleSysError(LoaderError(), EOleSysError::ModuleNotLoaded);
    auto entry = reinterpret_cast<CreateControlFn>(::dlsym(module, kCreateControlSymbol));
    if (!entry)
        throw EOleSysError(LoaderError(), EOleSysError::NoEntryPoint);
    loaded.emplace(modulePath, entry);
    TellExpectedMovie(module);
    return entry;
}

} // namespace

void PreloadOleControl(const char *classId, const QString &expectedMovieUrl) {
    const auto module = ModuleFor(classId);
    if (!module || Preloading().valid())
        return;
    if (!expectedMovieUrl.isEmpty())
        Expected() = ExpectedMovie{classId, expectedMovieUrl};
    QCoreApplication *app = QCoreApplication::instance();
    Preloading() =
        std::async(std::launch::async, [path = *module, app, tell = Expected().has_value()] {
            LoadModule(path); // a failure shows when the control is created
            if (tell && app)
                // Back on the GUI thread, unless the first control was quicker and has told it.
                QMetaObject::invokeMethod(
                    app,
                    [path] {
                        try {
                            EntryPoint(path);
                        } catch (const EOleSysError &) {
                            // The first control will say so.
                        }
                    },
                    Qt::QueuedConnection);
        });
}

std::unique_ptr<OleControl> CreateOleControl(const char *classId, QWidget *owner) {
    const auto module = ModuleFor(classId);
    if (!module)
        //: The player control cannot be made: no module is registered for its class.
        throw EOleSysError(
            QCoreApplication::translate("platform::ControlHost", "Class not registered"),
            EOleSysError::ClassNotRegistered);
    std::unique_ptr<OleControl> control(EntryPoint(*module)(classId, owner));
    if (!control || !control->window())
        throw EOleSysError(
            QCoreApplication::translate("platform::ControlHost",
                                        "The control module could not create the object"),
            EOleSysError::CreationFailed);
    return control;
}

} // namespace platform
