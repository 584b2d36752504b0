#pragma once

#include <QString>
#include <QUrl>

class Profile;

// The update server and the help site: two settings of section "Setup",
// each an absolute https address to which the fixed paths are appended.
inline const QString kUpdateServerKey = QStringLiteral("UpdateServer");
inline const QString kHelpPageKey = QStringLiteral("HelpPage");
// Defaults under the reserved ".invalid" domain: until the user names a
// server, the update check fails at once and the help item opens nothing.
inline const QString kDefaultUpdateServer = QStringLiteral("https://update.sonadri.invalid");
inline const QString kDefaultHelpPage = QStringLiteral("https://help.sonadri.invalid");

inline const QString kVersionFilePath = QStringLiteral("/sonadriupdatevn.txt");
inline const QString kChangeNotesFile = QStringLiteral("sonadriprochanges_vn.txt");
inline const QString kHelpPath = QStringLiteral("/help");

// `text` as an absolute https address with a host, after CR and LF are
// trimmed from both ends; an invalid QUrl when it has any other control
// character, another scheme, or is not a well-formed address.
QUrl AcceptedHttpsUrl(const QString& text);

// The version file on the update server ("UpdateServer" + the version
// file's path); an invalid QUrl when the setting is not an https address
// without query or fragment.
QUrl UpdateVersionFileUrl(const Profile& profile);

// The change notes beside the version file at `versionFileUrl`.
QUrl ChangeNotesUrl(const QUrl& versionFileUrl);

// The help page ("HelpPage" + "/help"), to open in the browser; an invalid
// QUrl when the setting is not an https address without query or fragment.
QUrl HelpPageUrl(const Profile& profile);

// Whether the update check follows a redirect from `from` to `to`: never to
// anything less safe than where it was (https to http), never off the web.
bool IsUpdateRedirectAllowed(const QUrl& from, const QUrl& to);

// True for a host under the reserved top-level domain "invalid", which no
// resolver answers: such an address is never looked up.
bool IsReservedInvalidHost(const QUrl& url);
