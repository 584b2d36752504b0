/*
 * Builds and checks the addresses used by the update check and the help item. AcceptedHttpsUrl is
 * the common gate: it trims line ends, rejects control characters, and accepts only absolute https
 * addresses with a host. SettingWithPath sends a Setup setting, or its default, through that gate
 * and appends a fixed path. The redirect and reserved-host checks judge addresses met while
 * fetching.
 */
#include "services/update_addresses.h"

#include "platform/profile.h"

namespace {

const QString kSetupSection = QStringLiteral("Setup");
const QString kHttps = QStringLiteral("https");
const QString kHttp = QStringLiteral("http");

bool IsControl(QChar c)
{
    const char16_t unit = c.unicode();
    // Covers the C0 controls, DEL and the C1 range.
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

// The setting's address with `path` appended to its own path.
QUrl SettingWithPath(const Profile& profile, const QString& key, const QString& fallback, const QString& path)
{
    QUrl url = AcceptedHttpsUrl(profile.GetString(kSetupSection, key, fallback));
    if (!url.isValid() || url.hasQuery() || url.hasFragment())
        return {};
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    return url;
}

}  // namespace

QUrl AcceptedHttpsUrl(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto isLineEnd = [&text](qsizetype at) { return text[at] == u'\r' || text[at] == u'\n'; };
    while (begin < end && isLineEnd(begin))
        ++begin;
    while (end > begin && isLineEnd(end - 1))
        --end;
    const QString address = text.mid(begin, end - begin);
    if (address.isEmpty())
        return {};
    for (const QChar c : address)
        if (IsControl(c))
            return {};
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.scheme() != kHttps || url.host().isEmpty())
        return {};
    return url;
}

QUrl UpdateVersionFileUrl(const Profile& profile)
{
    return SettingWithPath(profile, kUpdateServerKey, kDefaultUpdateServer, kVersionFilePath);
}

QUrl ChangeNotesUrl(const QUrl& versionFileUrl)
{
    return versionFileUrl.resolved(QUrl(kChangeNotesFile));
}

QUrl HelpPageUrl(const Profile& profile)
{
    return SettingWithPath(profile, kHelpPageKey, kDefaultHelpPage, kHelpPath);
}

bool IsUpdateRedirectAllowed(const QUrl& from, const QUrl& to)
{
    if (!to.isValid() || to.host().isEmpty())
        return false;
    // Any https target passes, and http passes only from http, so a chain that starts on https
    // never falls to http.
    if (to.scheme() == kHttps)
        return true;
    return to.scheme() == kHttp && from.scheme() == kHttp;
}

bool IsReservedInvalidHost(const QUrl& url)
{
    QString host = url.host().toLower();
    // A trailing dot is removed so that "x.invalid." matches the same as "x.invalid".
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid"));
}
