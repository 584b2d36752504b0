/*
 * Hosts a Flash movie in a web view that runs Ruffle from a local runtime folder. The constructor
 * builds a memory-only profile with a request guard, a page that only navigates to the host page
 * and only hears console lines prefixed by a random token, and a view filling the slot widget.
 * Load checks the folder, allows the movie, starts the start limit and loads the host page;
 * OnPageLoaded hands the token, movie address and volume to the page script, which reports back
 * with metadata, playing and failed lines. Play and Pause keep the played time, from which a
 * single-shot timer pauses the movie on its last frame.
 */
#include "flash/ruffle_runtime.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>

namespace {

// Load requires this page, the script and at least one .wasm file in the runtime folder.
const char kPageFile[] = "flash_host.html";
const char kRuffleScript[] = "ruffle.js";

QString FromPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

}  // namespace

// Refuses every request but the runtime folder's own files and the movie:
// nothing reaches the network or any other file.
class FlashRequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    FlashRequestGuard(QString folder, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), folder_(std::move(folder))
    {
    }
    // One movie at a time: a later call replaces the earlier path.
    void AllowFile(const QString& path) { movie_ = QDir::cleanPath(path); }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        bool allowed = false;
        if (url.isLocalFile()) {
            const QString path = QDir::cleanPath(url.toLocalFile());
            // Both sides are cleaned, so dot segments are resolved before comparing; the added
            // slash keeps a sibling folder out, for example folder /a/rt allows /a/rt/ruffle.js
            // but not /a/rtx/ruffle.js.
            allowed = path == movie_ || path.startsWith(folder_ + QLatin1Char('/'));
        }
        // Anything that is not a local file, such as a network address, is blocked.
        if (!allowed)
            info.block(true);
    }

private:
    QString folder_;
    QString movie_;
};

// The page that hosts Ruffle: it hears the lines the page reports with the
// token, and goes nowhere but its own file.
class FlashPage : public QWebEnginePage {
public:
    FlashPage(QWebEngineProfile* profile, QUrl home, QString token,
              std::function<void(const QString&)> onReport)
        : QWebEnginePage(profile),
          home_(std::move(home)),
          token_(std::move(token) + QLatin1Char(' ')),
          onReport_(std::move(onReport))
    {
    }

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override
    {
        // Other console messages are ignored, so a script without the token cannot drive the
        // runtime; with token "abc ", the message "abc playing" reports "playing".
        if (message.startsWith(token_))
            onReport_(message.mid(token_.size()));
    }
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        // Only the main frame may navigate, and only to the host page.
        return isMainFrame && url == home_;
    }

private:
    QUrl home_;
    QString token_;
    std::function<void(const QString&)> onReport_;
};

RuffleRuntime::RuffleRuntime(QWidget* window, QWidget* slot, const QRect& rect,
                             std::filesystem::path runtimeFolder)
    : window_(window), slot_(slot), folder_(std::move(runtimeFolder))
{
    // 128 random bits, written as 32 hex digits.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    token_ = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());

    profile_ = new QWebEngineProfile();  // off the record: nothing is stored
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // Parented to the profile, so it goes when the profile is deleted.
    guard_ = new FlashRequestGuard(QDir::cleanPath(FromPath(folder_)), profile_);
    profile_->setUrlRequestInterceptor(guard_);

    const QUrl home = QUrl::fromLocalFile(FromPath(folder_ / kPageFile));
    page_ = new FlashPage(profile_, home, token_, [this](const QString& line) { OnReport(line); });
    QWebEngineSettings* settings = page_->settings();
    // The page may read file: addresses, which Ruffle needs for its WebAssembly and the movie, but
    // no remote ones; the guard narrows the files further.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // Lets the movie's sound start without a click.
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    page_->setBackgroundColor(Qt::black);
    connect(page_, &QWebEnginePage::loadFinished, this, &RuffleRuntime::OnPageLoaded);
    // A crashed or killed render process counts as a failure.
    connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this] { Fail(); });

    startLimit_.setSingleShot(true);
    // Without a playing report within kStartLimitMs of Load, the runtime fails.
    connect(&startLimit_, &QTimer::timeout, this, [this] { Fail(); });
    lastFrame_.setSingleShot(true);
    connect(&lastFrame_, &QTimer::timeout, this, [this] {
        // Set before pausing, so a later Play does not resume past the last frame.
        heldAtEnd_ = true;
        Call(QStringLiteral("sonadriFlash.pause()"));
    });

    // Without a slot there is no view, and Load returns false.
    if (slot_) {
        view_ = new QWebEngineView(slot_);
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        view_->setPage(page_);
        auto* layout = new QVBoxLayout(slot_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
        WatchInput(view_.data());
        slot_->setGeometry(rect);
        slot_->show();
    }
}

RuffleRuntime::~RuffleRuntime()
{
    // The view, its page, then its profile: the web runtime's processes end
    // only when nothing holds them.
    delete view_.data();
    delete page_;
    delete profile_;
    if (slot_) {
        // The slot itself is not owned; only the layout put on it here is removed.
        delete slot_->layout();
        slot_->hide();
    }
}

QWebEngineView* RuffleRuntime::view() const
{
    return view_.data();
}

bool RuffleRuntime::Load(const std::filesystem::path& movie)
{
    const QDir folder(FromPath(folder_));
    if (!view_ || !folder.exists(QString::fromLatin1(kPageFile)) ||
        !folder.exists(QString::fromLatin1(kRuffleScript)) ||
        folder.entryList({QStringLiteral("*.wasm")}, QDir::Files).isEmpty())
        return false;
    // Ruffle fetches its WebAssembly and the movie from file: addresses,
    // which a local page may read here.
    const QString moviePath = QFileInfo(FromPath(movie)).absoluteFilePath();
    guard_->AllowFile(moviePath);
    // Kept for OnPageLoaded, which passes it to the page script.
    movieUrl_ = QUrl::fromLocalFile(moviePath).toString();
    sinceLoad_.start();
    startLimit_.start(kStartLimitMs);
    page_->load(QUrl::fromLocalFile(folder.filePath(QString::fromLatin1(kPageFile))));
    return true;
}

void RuffleRuntime::OnPageLoaded(bool ok)
{
    if (!ok) {
        Fail();
        return;
    }
    // volume_ is whatever SetVolume set before the page finished loading.
    const QJsonObject options{
        {QStringLiteral("token"), token_},
        {QStringLiteral("movie"), movieUrl_},
        {QStringLiteral("volume"), volume_},
    };
    const QString json = QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact));
    Call(QStringLiteral("sonadriFlash.start(%1)").arg(json));
    // The focus proxy exists only once the page has loaded; it receives the mouse input, so it is
    // watched too.
    if (QWidget* proxy = view_ ? view_->focusProxy() : nullptr)
        WatchInput(proxy);
}

void RuffleRuntime::OnReport(const QString& line)
{
    // "metadata 120 24" splits into three words; repeated spaces add no empty ones.
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    if (words[0] == QLatin1String("metadata") && words.size() >= 3) {
        bool framesOk = false, rateOk = false;
        const int frames = words[1].toInt(&framesOk);
        const double rate = words[2].toDouble(&rateOk);
        // A value that does not parse, or is out of range, keeps the previous one.
        if (framesOk && frames >= 0)
            totalFrames_ = frames;
        if (rateOk && std::isfinite(rate) && rate > 0)
            frameRate_ = rate;
        ScheduleLastFrameHold();
    } else if (words[0] == QLatin1String("playing")) {
        OnStarted();
    } else if (words[0] == QLatin1String("failed")) {
        Fail();
    }
}

void RuffleRuntime::OnStarted()
{
    // Only the first playing report counts, and none after a failure.
    if (started_ || failed_)
        return;
    started_ = true;
    // startupMs_ is the time from Load to the first playing report.
    startupMs_ = sinceLoad_.elapsed();
    startLimit_.stop();
    if (paused_) {
        // Halted before it could start: it stays on its first frame.
        Call(QStringLiteral("sonadriFlash.pause()"));
        return;
    }
    running_.start();
    ScheduleLastFrameHold();
}

void RuffleRuntime::Fail()
{
    failed_ = true;
    startLimit_.stop();
    lastFrame_.stop();
}

void RuffleRuntime::Call(const QString& script)
{
    // The guard makes the call do nothing when the page has not defined its script object.
    page_->runJavaScript(QStringLiteral("window.sonadriFlash && ") + script);
}

void RuffleRuntime::Play()
{
    if (!paused_)
        return;
    paused_ = false;
    // Play before the start only clears paused_, so OnStarted then lets it run.
    if (!started_)
        return;
    running_.start();
    ScheduleLastFrameHold();
    // Once held at its end, the movie stays there: the timers restart but no play is sent.
    if (!heldAtEnd_)
        Call(QStringLiteral("sonadriFlash.play()"));
}

void RuffleRuntime::Pause()
{
    if (paused_)
        return;
    paused_ = true;
    if (running_.isValid()) {
        // The finished run is added to playedBefore_ so PlayedMs stays continuous across pauses.
        playedBefore_ += running_.elapsed();
        running_.invalidate();
    }
    lastFrame_.stop();
    Call(QStringLiteral("sonadriFlash.pause()"));
}

std::int64_t RuffleRuntime::PlayedMs() const
{
    return playedBefore_ + (running_.isValid() ? running_.elapsed() : 0);
}

void RuffleRuntime::ScheduleLastFrameHold()
{
    if (heldAtEnd_ || !running_.isValid() || totalFrames_ <= 0 || !(frameRate_ > 0))
        return;
    // Halfway through the last frame: the movie halts there instead of
    // starting over, as a movie without looping does.
    const double holdAt = (totalFrames_ - 0.5) * 1000.0 / frameRate_;
    const double remaining = std::max(0.0, holdAt - static_cast<double>(PlayedMs()));
    // Capped below the int range that QTimer takes.
    lastFrame_.start(static_cast<int>(std::min(remaining, 2.0e9)));
}

void RuffleRuntime::SetVolume(double volume)
{
    volume_ = std::clamp(volume, 0.0, 1.0);
    // Seventeen significant digits let the double reach the page without rounding.
    Call(QStringLiteral("sonadriFlash.setVolume(%1)").arg(volume_, 0, 'g', 17));
}

void RuffleRuntime::SetGeometry(const QRect& rect)
{
    if (slot_)
        slot_->setGeometry(rect);
}

void RuffleRuntime::WatchInput(QObject* object)
{
    // Removing first keeps the filter installed once however often an object is watched.
    object->removeEventFilter(this);
    object->installEventFilter(this);
}

bool RuffleRuntime::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        // Widgets the web view creates later are watched as well, so their double-clicks are
        // caught.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType())
            WatchInput(child);
        break;
    }
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !window_)
            break;
        // The window toggles full screen, as a double-click on it does.
        QCoreApplication::postEvent(
            window_, new QMouseEvent(QEvent::MouseButtonDblClick, QPointF(0, 0),
                                     window_->mapToGlobal(QPointF(0, 0)), Qt::LeftButton,
                                     Qt::LeftButton, Qt::NoModifier));
        // Swallowed, so the web view never sees the double-click.
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

FlashRuntime* SonadriMakeFlashRuntime(QWidget* window, QWidget* slot, const QRect& rect,
                                      const char* runtimeFolder)
{
    // A null folder becomes an empty path.
    return new RuffleRuntime(window, slot, rect, std::filesystem::path(runtimeFolder ? runtimeFolder : ""));
}
