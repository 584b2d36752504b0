#include "screen/flash_view.h"

#include "screen/web_runtime_settings.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <QRect>
#include <QWidget>

// Qt's application-wide shared OpenGL context, which Qt WebEngine draws
// with; exported by Qt for it, declared in a private header only.
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

void DeleteShareContext()
{
    delete qt_gl_global_share_context();
    qt_gl_set_global_share_context(nullptr);
}

// Qt makes the shared context at start only on a machine with a GPU (see
// PrepareWebRuntimeBeforeApplication); elsewhere it is made here, at the
// first Flash song, before the web runtime looks for it.
void EnsureShareContext()
{
    if (qt_gl_global_share_context())
        return;
    auto* context = new QOpenGLContext;
    context->create();
    qt_gl_set_global_share_context(context);
    // After the windows, before the platform goes.
    qAddPostRoutine(DeleteShareContext);
}

using MakeRuntime = FlashRuntime* (*)(QWidget*, QWidget*, const QRect&, const char*);

// The plugin that holds the web runtime, from the program folder (the
// runtime folder's parent); loaded once and kept.
MakeRuntime LoadRuntimeMaker(const std::filesystem::path& runtimeFolder)
{
    static MakeRuntime maker = nullptr;
    if (maker)
        return maker;
    EnsureShareContext();
    QLibrary plugin(QString::fromStdString((runtimeFolder.parent_path() / "sonadri_flash").string()));
    if (plugin.load())
        maker = reinterpret_cast<MakeRuntime>(plugin.resolve("SonadriMakeFlashRuntime"));
    else
        qWarning("The Flash runtime could not be loaded: %s", qPrintable(plugin.errorString()));
    return maker;
}

}  // namespace

std::filesystem::path DefaultFlashRuntimeFolder()
{
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "ruffle";
}

FlashViewHost::FlashViewHost(QWidget* window, QWidget* slot, std::function<bool()> fullScreen,
                             std::filesystem::path runtimeFolder)
    : window_(window), slot_(slot), fullScreen_(std::move(fullScreen)), folder_(std::move(runtimeFolder))
{
}

QSize FlashViewHost::WindowSize() const
{
    return window_ ? window_->size() : QSize();
}

bool FlashViewHost::IsFullScreen() const
{
    return fullScreen_ && fullScreen_();
}

std::unique_ptr<FlashRuntime> FlashViewHost::CreateRuntime(const QRect& rect)
{
    if (!window_ || !slot_)
        return nullptr;
    // The runtime's environment is set before its libraries are loaded.
    PrepareWebRuntime();
    const MakeRuntime make = LoadRuntimeMaker(folder_);
    if (!make)
        return nullptr;
    std::unique_ptr<FlashRuntime> runtime(make(window_, slot_, rect, folder_.string().c_str()));
    if (runtime && runtimeMade)
        runtimeMade(runtime.get());
    return runtime;
}
