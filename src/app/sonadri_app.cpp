#include "app/sonadri_app.h"

#include "app/frame_parts.h"
#include "app/main_frame.h"
#include "platform/dialogs.h"

#include <QApplication>

namespace {

// Where the hidden frame lives for the whole run.
const QRect kParkedFrame(-1000, -30000, 10, 10);

}  // namespace

CSonadriApp::CSonadriApp(Dialogs& dialogs, FrameEnvironment environment)
    : dialogs_(dialogs), frame_(std::make_unique<CMainFrame>(std::move(environment)))
{
    InstallFrameParts(*frame_, dialogs_);
}

CSonadriApp::~CSonadriApp() = default;

bool CSonadriApp::InitInstance()
{
    // Windows come and go (the splash); only the frame's close ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    frame_->SetWhenClosed([] { QCoreApplication::quit(); });
    if (!frame_->Create(whenCreated_)) {
        dialogs_.Message(nullptr,
                         QStringLiteral("Không thể khởi động Sonadri: không tạo được %1.")
                             .arg(CMainFrame::StepFailureText(frame_->failedStep())),
                         Dialogs::Icon::Warning);
        return false;
    }
    frame_->setGeometry(kParkedFrame);
    return true;
}

int CSonadriApp::ExitInstance(int exitCode)
{
    frame_.reset();
    return exitCode;
}

int CSonadriApp::Run()
{
    if (!InitInstance())
        return ExitInstance(kCreationFailed);
    return ExitInstance(QApplication::exec());
}

void CSonadriApp::SetMainTopMost(bool topMost)
{
    if (!frame_)
        return;
    // The frame stays hidden and parked; only its stacking flag follows.
    frame_->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    frame_->setGeometry(kParkedFrame);
}
