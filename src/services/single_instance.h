#pragma once

#include <QDBusConnection>
#include <QString>

#include <chrono>
#include <optional>

// One running copy of the program per user session. The session bus is the
// lock: the copy that owns the MPRIS2 name runs, and it keeps the name until
// the process ends (after the play list is saved). A later start asks that
// copy to raise its windows (the MPRIS2 Raise) and ends before it touches
// the private temporary folder or the play list. Two copies started at once
// are ordered by the bus: only one gets the name.

enum class SessionClaim {
    kOwned,        // this process holds the name: it is the running copy
    kNoLock,       // no session bus, or it refused the name: no check
    kRaisedOther,  // another copy holds it and raised its windows
    kOtherSilent,  // another copy holds it but never answered Raise
};

// How long a later start waits for the running copy to answer, which may
// still be making its windows.
inline constexpr std::chrono::milliseconds kRunningCopyPatience{15000};

// Takes `name` on `bus` for this process; when another process holds it,
// calls that one's Raise (org.mpris.MediaPlayer2 on /org/mpris/MediaPlayer2),
// trying again while it has not published its player yet, for at most
// `patience`. Should the other process end meanwhile, the name is taken
// after all.
SessionClaim ClaimSession(QDBusConnection bus, const QString& name, std::chrono::milliseconds patience);

// For main, once the application object exists: the claim on the session
// bus under the program's MPRIS2 name. Empty when this copy goes on; else the
// exit code: 0 once the running copy was raised, 1 when it never answered
// (said on standard error).
std::optional<int> ExitCodeForRunningCopy();
