#include "controlhost.h"

#include "errors.h"
#include "executable.h"

#include <QFile>
#include <QLibrary>
#include <QWidget>

#include <future>
#include <map>
#include <optional>

namespace platform {

namespace {

// The module path registered for classId, or nothing when the class is not registered.
std::optional<QString> RegisteredModule(const QString &classId) {
    const QString dir = QString::fromUtf8(ExecutableDir());
    QFile registry(dir + QLatin1String(kClassRegistryFile));
    if (!registry.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    while (!registry.atEnd()) {
        QString line = QString::fromUtf8(registry.readLine());
        line.truncate(line.indexOf(u'#') < 0 ? line.size() : line.indexOf(u'#'));
        const auto eq = line.indexOf(u'=');
        if (eq < 0 || line.left(eq).trimmed().compare(classId, Qt::CaseInsensitive) != 0)
            continue;
        const QString module = line.mid(eq + 1).trimmed();
        if (module.isEmpty())
            continue;
        return module.startsWith(u'/') ? module : dir + module;
    }
    return std::nullopt;
}

// A module being loaded ahead of its first use, on a thread of its own.
std::future<void> &Preloading() {
    static std::future<void> preloading;
    return preloading;
}

// Loaded modules by path. A module stays loaded: its instances and the code behind their
// windows must outlive any one caller.
CreateControlFn EntryPoint(const QString &modulePath) {
    static std::map<QString, CreateControlFn> loaded;
    if (auto it = loaded.find(modulePath); it != loaded.end())
        return it->second;
    if (Preloading().valid())
        Preloading().wait();

    QLibrary library(modulePath);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load())
        throw EOleSysError(library.errorString(), EOleSysError::ModuleNotLoaded);
    auto entry = reinterpret_cast<CreateControlFn>(library.resolve(kCreateControlSymbol));
    if (!entry)
        throw EOleSysError(library.errorString(), EOleSysError::NoEntryPoint);
    loaded.emplace(modulePath, entry);
    return entry;
}

} // namespace

void PreloadOleControl(const char *classId) {
    const auto module = RegisteredModule(QString::fromLatin1(classId));
    if (!module || Preloading().valid())
        return;
    Preloading() = std::async(std::launch::async, [path = *module] {
        QLibrary library(path);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        library.load(); // a failure shows when the control is created
    });
}

std::unique_ptr<OleControl> CreateOleControl(const char *classId, QWidget *owner) {
    const auto module = RegisteredModule(QString::fromLatin1(classId));
    if (!module)
        throw EOleSysError(QStringLiteral("Class not registered"),
                           EOleSysError::ClassNotRegistered);
    std::unique_ptr<OleControl> control(EntryPoint(*module)(classId, owner));
    if (!control || !control->window())
        throw EOleSysError(QStringLiteral("The control module could not create the object"),
                           EOleSysError::CreationFailed);
    return control;
}

} // namespace platform
