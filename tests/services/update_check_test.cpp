/*
 * Tests the update check from its pure rules to whole runs. Version-file parsing and comparison,
 * the byte reader's limits, the acceptance of download, server and help addresses, and the
 * redirect rule are checked as plain functions. RunCheck then drives CUpdateCheck against a
 * LoopbackHttpServer until Finished. RecordingCheck captures each outcome and whether the wait
 * cursor was up, while ScriptedDialogs, RecordingDesktop or the real QtDialogs stand in for the
 * user. Every run must show the wait cursor while the server is asked and remove it before any
 * message.
 */
#include "loopback_http_server.h"
#include "platform/profile.h"
#include "services/update_addresses.h"
#include "services/update_answer.h"
#include "services/update_check.h"
#include "services/update_version_file.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// Packs four 16-bit parts into two words, with major and minor in the first and build and private
// part in the second: Version(3, 5, 9, 0) is {0x00030005, 0x00090000}.
constexpr FileVersion Version(unsigned major, unsigned minor, unsigned build, unsigned privatePart)
{
    return {major << 16 | minor, build << 16 | privatePart};
}

// Only the top override cursor counts, and only if it has the wait shape.
bool WaitCursorShown()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// ---- the version file's rules, without a network ----

struct CompareCase {
    const char* name;
    FileVersion own;
    const char* line;
    bool newer;
};

TEST(UpdateVersionFile, ComparesAsTheFixedVersionBlock)
{
    // A line has no private part, so it reads as 0, and each field keeps only its low 16 bits:
    // 65539 becomes 3, which is why it ties with own major 3. The words compare as unsigned, so
    // major 32768 (0x80000000 in the first word) is above 0x7FFF.
    const CompareCase cases[] = {
        {"same build", Version(3, 5, 9, 0), "3|5|9|https://a.invalid/", false},
        {"later build", Version(3, 5, 9, 0), "3|5|10|https://a.invalid/", true},
        {"own private part counts", Version(3, 5, 9, 1), "3|5|9|https://a.invalid/", false},
        {"later major, any build", Version(3, 5, 9, 0), "4|0|0|https://a.invalid/", true},
        {"earlier minor, higher build", Version(3, 5, 9, 0), "3|4|65535|x", false},
        {"later minor, build 0", Version(3, 5, 9, 0), "3|6|0|x", true},
        {"major 65539 is 3", Version(3, 5, 9, 0), "65539|5|10|x", true},
        {"minor 65541 is 5", Version(3, 5, 9, 0), "3|65541|9|x", false},
        {"major 65536 is 0", Version(3, 5, 9, 0), "65536|9|9|x", false},
        {"missing fields read as 0", Version(3, 5, 9, 0), "3|5", false},
        {"words compare unsigned", Version(0x7FFF, 0, 0, 0), "32768|0|0|x", true},
    };
    for (const CompareCase& c : cases) {
        const VersionAnswer line = ParseVersionFields(QString::fromLatin1(c.line).toStdU16String());
        EXPECT_EQ(IsNewerVersion(c.own, line.ms, line.ls), c.newer) << c.name;
    }
}

struct ParseCase {
    const char* line;
    std::uint32_t ms;
    std::uint32_t ls;
    const char* address;
};

TEST(UpdateVersionFile, SplitsTheLineIntoNumbersAndAddress)
{
    // The lenient field reader lets leading spaces and '+' pass, stops digits at the first
    // non-digit and ignores what follows the fourth field. A non-number reads as 0 and -1 wraps to
    // 0xFFFF. For example, 70000 is 70000 - 65536 = 4464 and 70001 is 4465.
    const ParseCase cases[] = {
        {"3|6|0|https://dl.invalid/setup.exe", 3u << 16 | 6, 0, "https://dl.invalid/setup.exe"},
        {"3|5|10|https://dl.invalid/a|more", 3u << 16 | 5, 10u << 16, "https://dl.invalid/a"},
        {" 3| +5|10abc", 3u << 16 | 5, 10u << 16, ""},
        {"a|b|c|d", 0, 0, "d"},
        {"", 0, 0, ""},
        {"-1|0|0|", 0xFFFFu << 16, 0, ""},
        {"70000|70001|70002|x", 4464u << 16 | 4465, 4466u << 16, "x"},
        {"99999999999999999999|0|0|x", 0xFFFFu << 16, 0, "x"},  // 10^20 - 1 mod 65536
        {"3|5|9\r\n", 3u << 16 | 5, 9u << 16, ""},
    };
    for (const ParseCase& c : cases) {
        const VersionAnswer line = ParseVersionFields(QString::fromLatin1(c.line).toStdU16String());
        EXPECT_EQ(line.ms, c.ms) << c.line;
        EXPECT_EQ(line.ls, c.ls) << c.line;
        EXPECT_EQ(QString::fromStdU16String(line.downloadAddress), QString::fromLatin1(c.address)) << c.line;
    }
}

TEST(UpdateVersionFile, OnlyAVersionLineIsAnAnswer)
{
    struct LineCase {
        const char* text;
        bool answer;
    };
    // The strict test of the raw text requires exactly four fields of plain digits and a non-empty
    // address without spaces, tabs or control characters, with only line ends after it. A second
    // line, a leading space, a sign, a letter or an empty field refuses the text, while an http
    // address and oversized numbers still pass here.
    const LineCase cases[] = {
        {"3|6|0|https://dl.invalid/setup.tar.gz", true},
        {"3|6|0|https://dl.invalid/setup.tar.gz\r\n", true},
        {"3|6|0|https://dl.invalid/setup.tar.gz\n\n", true},
        {"70000|0|99999999999999999999|x", true},
        {"3|5|9|http://dl.invalid/setup.tar.gz", true},  // not offered unless newer
        {"", false},
        {"\r\n", false},
        {"<html><body>It works!</body></html>", false},
        {"<!DOCTYPE html>\n<html><head><title>3|5|9|x</title></head></html>", false},
        {"3|5", false},
        {"3|5|9", false},
        {"3|5|9|", false},
        {"3|5|9|\r\n", false},
        {"3|5|9|x|y", false},
        {"3|5|9|a b", false},
        {"3|5|9|https://dl.invalid/a\tb", false},
        {"3|5|9|https://dl.invalid/a\r\nX-Evil: 1", false},
        {"3|5|9|x\n3|5|10|y", false},
        {" 3|5|9|x", false},
        {"+3|5|9|x", false},
        {"3|-5|9|x", false},
        {"3|5|9a|x", false},
        {"3||9|x", false},
        {"\r\n3|5|9|x", false},
    };
    for (const LineCase& c : cases) {
        // The text check and the byte reader must agree on every case.
        EXPECT_EQ(IsVersionLine(QString::fromLatin1(c.text).toStdU16String()), c.answer) << c.text;
        EXPECT_EQ(ReadVersionAnswer(c.text).has_value(), c.answer) << c.text;
    }
    // The address keeps its letters of the ANSI code page; the line end stays
    // for the address check to trim.
    const std::optional<VersionAnswer> answer = ReadVersionAnswer("0|2|7|https://dl.invalid/b\xE0i\r\n");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->ms, 2u);
    EXPECT_EQ(answer->ls, 7u << 16);
    EXPECT_EQ(answer->downloadAddress, u"https://dl.invalid/b\u00E0i\r\n");
}

TEST(UpdateVersionFile, ReadsAtMost512BytesAndNo0xFF)
{
    struct ReaderCase {
        const char* name;
        std::vector<QByteArray> pieces;
        bool readable;
        qsizetype size;
    };
    // Pieces are appended up to 512 bytes in all. A piece that would pass the limit, or that holds
    // 0xFF, makes the text unreadable and is not kept, and nothing more is taken after that. For
    // example, 300 + 213 = 513 leaves only the first 300 bytes.
    const ReaderCase cases[] = {
        {"empty", {}, true, 0},
        {"512 bytes", {QByteArray(512, 'a')}, true, 512},
        {"513 bytes", {QByteArray(513, 'a')}, false, 0},
        {"512 in two pieces", {QByteArray(300, 'a'), QByteArray(212, 'b')}, true, 512},
        {"513 in two pieces", {QByteArray(300, 'a'), QByteArray(213, 'b')}, false, 300},
        {"0xFF first", {QByteArray("\xFF" "3|5|9")}, false, 0},
        {"0xFF in a later piece", {QByteArray("3|5|9"), QByteArray("|x\xFF")}, false, 5},
        {"nothing after a failure", {QByteArray(513, 'a'), QByteArray("b")}, false, 0},
    };
    for (const ReaderCase& c : cases) {
        UpdateTextReader reader;
        for (const QByteArray& piece : c.pieces)
            reader.Append(piece);
        EXPECT_EQ(reader.unreadable(), !c.readable) << c.name;
        EXPECT_EQ(reader.bytes().size(), c.size) << c.name;
    }
}

// ---- addresses ----

TEST(UpdateAddresses, AcceptsOnlyAbsoluteHttpsDownloadAddresses)
{
    struct AddressCase {
        QString address;
        QString accepted;  // empty: refused
    };
    const QString good = QStringLiteral("https://dl.example.org/sonadri/setup.exe");
    // Only CR and LF at either end are trimmed, and the case of the scheme is folded. Any other
    // whitespace or control character, including 0x7F and 0x85, refuses the address, as do other
    // schemes and addresses with no scheme or no host.
    const AddressCase cases[] = {
        {good, good},
        {good + QStringLiteral("\r\n"), good},
        {QStringLiteral("\r\n") + good + QStringLiteral("\n\r"), good},
        {QStringLiteral("HTTPS://dl.example.org/sonadri/setup.exe"), good},
        {QStringLiteral("http://dl.example.org/setup.exe"), {}},
        {QStringLiteral("https://dl.example.org/a\tb"), {}},
        {QStringLiteral("https://dl.example.org/a\r\nb"), {}},
        {QStringLiteral("https://dl.example.org/a") + QChar(0x01), {}},
        {QStringLiteral("https://dl.example.org/a") + QChar(0x7F), {}},
        {QStringLiteral("https://dl.example.org/a") + QChar(0x85), {}},
        {QStringLiteral(" https://dl.example.org/a"), {}},
        {QStringLiteral("https://dl.example.org/a b"), {}},
        {QStringLiteral("file:///etc/passwd"), {}},
        {QStringLiteral("javascript:alert(1)"), {}},
        {QStringLiteral("ftp://dl.example.org/setup.exe"), {}},
        {QStringLiteral("//dl.example.org/setup.exe"), {}},
        {QStringLiteral("/setup.exe"), {}},
        {QStringLiteral("https://"), {}},
        {QString(), {}},
    };
    for (const AddressCase& c : cases) {
        // An invalid QUrl is the refusal.
        const QUrl url = AcceptedHttpsUrl(c.address);
        if (c.accepted.isEmpty())
            EXPECT_FALSE(url.isValid()) << c.address.toStdString();
        else
            EXPECT_EQ(url.toString(), c.accepted) << c.address.toStdString();
    }
}

TEST(UpdateAddresses, SettingsGiveTheServerFilesAndTheHelpPage)
{
    struct SettingCase {
        QString server;  // null: not set
        QString help;
        QString versionFile;  // empty: no address
        QString notes;
        QString helpPage;
    };
    // An unset server gives the default on a reserved name. The two file names go under the
    // server's path with or without a closing slash, and repeated slashes before help collapse. A
    // non-https server or help page, one with a query or fragment, or an empty setting gives no
    // address, unlike an unset one.
    const SettingCase cases[] = {
        {QString(), QString(), QStringLiteral("https://update.sonadri.invalid/sonadriupdatevn.txt"),
         QStringLiteral("https://update.sonadri.invalid/sonadriprochanges_vn.txt"),
         QStringLiteral("https://help.sonadri.invalid/help")},
        {QStringLiteral("https://updates.example.org/sonadri/"), QStringLiteral("https://www.example.org"),
         QStringLiteral("https://updates.example.org/sonadri/sonadriupdatevn.txt"),
         QStringLiteral("https://updates.example.org/sonadri/sonadriprochanges_vn.txt"),
         QStringLiteral("https://www.example.org/help")},
        {QStringLiteral("https://updates.example.org:8443"), QStringLiteral("https://www.example.org/docs//"),
         QStringLiteral("https://updates.example.org:8443/sonadriupdatevn.txt"),
         QStringLiteral("https://updates.example.org:8443/sonadriprochanges_vn.txt"),
         QStringLiteral("https://www.example.org/docs/help")},
        {QStringLiteral("http://updates.example.org"), QStringLiteral("file:///usr/share/doc"), {}, {}, {}},
        {QStringLiteral("https://updates.example.org/?x=1"), QStringLiteral("https://www.example.org/#top"), {}, {}, {}},
        {QString(""), QString(""), {}, {}, {}},
    };
    for (const SettingCase& c : cases) {
        TempDir dir;
        // Each case gets a fresh settings file in its own temporary directory.
        Profile profile(QString::fromStdString((dir.path() / "Sonadri.ini").string()));
        // Null and empty differ here: a null string writes nothing, while an empty one writes an
        // empty setting.
        if (!c.server.isNull())
            profile.WriteString(QStringLiteral("Setup"), QStringLiteral("UpdateServer"), c.server);
        if (!c.help.isNull())
            profile.WriteString(QStringLiteral("Setup"), QStringLiteral("HelpPage"), c.help);
        const QUrl versionFile = UpdateVersionFileUrl(profile);
        const QUrl help = HelpPageUrl(profile);
        if (c.versionFile.isEmpty()) {
            EXPECT_FALSE(versionFile.isValid()) << c.server.toStdString();
        } else {
            EXPECT_EQ(versionFile.toString(), c.versionFile);
            // The notes address is derived from the version file's address, in the same directory.
            EXPECT_EQ(ChangeNotesUrl(versionFile).toString(), c.notes);
        }
        if (c.helpPage.isEmpty())
            EXPECT_FALSE(help.isValid()) << c.help.toStdString();
        else
            EXPECT_EQ(help.toString(), c.helpPage);
    }
}

TEST(UpdateAddresses, RedirectsNeverGoToLessSafeAddresses)
{
    struct RedirectCase {
        const char* from;
        const char* to;
        bool allowed;
    };
    // Going from https to plain http, to a non-web scheme or to an address without a host is
    // refused; plain http may move to https or stay on http.
    const RedirectCase cases[] = {
        {"https://a.example.org/v.txt", "https://b.example.org/v.txt", true},
        {"https://a.example.org/v.txt", "http://a.example.org/v.txt", false},
        {"http://127.0.0.1:8080/v.txt", "https://a.example.org/v.txt", true},
        {"http://127.0.0.1:8080/v.txt", "http://127.0.0.1:8080/w.txt", true},
        {"https://a.example.org/v.txt", "ftp://a.example.org/v.txt", false},
        {"https://a.example.org/v.txt", "file:///etc/passwd", false},
        {"http://a.example.org/v.txt", "file:///etc/passwd", false},
        {"https://a.example.org/v.txt", "https:///v.txt", false},
    };
    for (const RedirectCase& c : cases)
        EXPECT_EQ(IsUpdateRedirectAllowed(QUrl(c.from), QUrl(c.to)), c.allowed) << c.from << " -> " << c.to;
}

// ---- the check against a server on this machine ----

// A check whose outcomes are recorded instead of shown.
class RecordingCheck : public CUpdateCheck {
public:
    // One call of an outcome hook, with the versions it was given and whether the wait cursor was
    // up at that moment.
    struct Outcome {
        enum Kind { kNewVersion, kNoNewVersion, kCheckFailed } kind;
        std::uint32_t ownMs = 0, ownLs = 0, newMs = 0, newLs = 0;
        QString address;
        QString notes;
        bool waitCursor = false;
    };

    using CUpdateCheck::CUpdateCheck;
    std::vector<Outcome> outcomes;

    // These overrides only record, so a run of RecordingCheck leaves dialogs and desktop
    // untouched, which the wire test checks.
    void OnNewVersion(std::uint32_t ownMs, std::uint32_t ownLs, std::uint32_t newMs, std::uint32_t newLs,
                      const QString& address, const QString& notes) override
    {
        outcomes.push_back({Outcome::kNewVersion, ownMs, ownLs, newMs, newLs, address, notes, WaitCursorShown()});
    }
    void OnNoNewVersion(std::uint32_t ownMs, std::uint32_t ownLs) override
    {
        outcomes.push_back({Outcome::kNoNewVersion, ownMs, ownLs, 0, 0, {}, {}, WaitCursorShown()});
    }
    void OnCheckFailed(std::uint32_t ownMs, std::uint32_t ownLs) override
    {
        outcomes.push_back({Outcome::kCheckFailed, ownMs, ownLs, 0, 0, {}, {}, WaitCursorShown()});
    }
};

// Runs `check` against `url` and returns once it has finished (bounded).
bool RunCheck(CUpdateCheck& check, const QUrl& url)
{
    // Finished is connected before Check starts, and a 20 s single-shot timer bounds the wait; the
    // result tells whether Finished, not the timer, ended the loop. Right after Check the run must
    // already count as running with the wait cursor shown, even for an address that cannot be
    // used.
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&check, &CUpdateCheck::Finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.Check(url);
    EXPECT_TRUE(check.running());
    EXPECT_TRUE(WaitCursorShown()) << "no wait cursor while the check runs";
    bound.start(20000);
    loop.exec();
    return finished;
}

const QString kVersionPath = QStringLiteral("/sonadriupdatevn.txt");
const QString kNotesPath = QStringLiteral("/sonadriprochanges_vn.txt");

// Fills the line up to exactly `size` bytes with newlines, which a version line may end in; size
// must be at least the line's length. The 42-byte newer line padded to 512 and to 513 bytes sits
// on either side of the reader's limit.
QByteArray Padded(QByteArray line, qsizetype size)
{
    line.append(QByteArray(size - line.size(), '\n'));
    return line;
}

// An empty outcome means the check finishes without calling any outcome hook; notesAsked records
// whether the notes file was requested.
struct WireCase {
    const char* name;
    LoopbackHttpServer::Answer version;
    std::optional<LoopbackHttpServer::Answer> notes;
    std::optional<RecordingCheck::Outcome::Kind> outcome;  // none: ends without a message
    std::uint32_t newMs = 0;
    std::uint32_t newLs = 0;
    QString address;
    QString notesShown;
    bool notesAsked = false;
};

using Server = LoopbackHttpServer;
using Kind = RecordingCheck::Outcome::Kind;

TEST(UpdateCheck, AnswersOfTheServer)
{
    const QByteArray dl = "https://dl.sonadri.invalid/setup.exe";
    const QString dlText = QString::fromLatin1(dl);
    const QByteArray notesUtf8 = QStringLiteral("Sửa lỗi <b>đậm</b> & mới").toUtf8();
    const QString notesText = QStringLiteral("Sửa lỗi <b>đậm</b> & mới");
    // 3.5 packs to 196613 and 4.0 to 262144.
    const std::uint32_t v3_5 = 3u << 16 | 5, v4_0 = 4u << 16;
    // A version only counts from a successful answer holding exactly one valid line, so an error
    // status fails even with a body that reads like a newer version. Notes are asked for only when
    // the version is newer, and they are optional: a missing, failing, oversized, 0xFF-holding or
    // hanging notes file still gives kNewVersion with empty notes. A version file over 512 bytes
    // or holding 0xFF ends the check with no outcome at all.
    const WireCase cases[] = {
        {"newer version", Server::Ok("3|5|10|" + dl), Server::Ok(notesUtf8), Kind::kNewVersion, v3_5, 10u << 16,
         dlText, notesText, true},
        {"same version", Server::Ok("3|5|9|" + dl), Server::Ok(notesUtf8), Kind::kNoNewVersion, 0, 0, {}, {}, false},
        {"older version", Server::Ok("3|4|99|" + dl), Server::Ok(notesUtf8), Kind::kNoNewVersion, 0, 0, {}, {}, false},
        {"a line of two fields", Server::Ok("3|5"), std::nullopt, Kind::kCheckFailed, 0, 0, {}, {}, false},
        {"an HTML page", Server::Ok("<html><body><h1>It works!</h1></body></html>\n"), Server::Ok(notesUtf8),
         Kind::kCheckFailed, 0, 0, {}, {}, false},
        {"a login page that begins like a version", Server::Ok("4|0|0|" + dl + "\n<html>Sign in</html>"),
         Server::Ok(notesUtf8), Kind::kCheckFailed, 0, 0, {}, {}, false},
        {"404 page that reads like a newer version", Server::Status(404, "Not Found", "4|0|0|" + dl),
         Server::Ok(notesUtf8), Kind::kCheckFailed, 0, 0, {}, {}, false},
        {"500", Server::Status(500, "Internal Server Error", "<html>oops</html>"), std::nullopt, Kind::kCheckFailed,
         0, 0, {}, {}, false},
        {"204 without a text", Server::Status(204, "No Content", ""), std::nullopt, Kind::kCheckFailed, 0, 0, {}, {},
         false},
        {"empty version file", Server::Ok(""), std::nullopt, Kind::kCheckFailed, 0, 0, {}, {}, false},
        {"512-byte version file", Server::Ok(Padded("4|0|0|" + dl, 512)), Server::Ok("ok"),
         Kind::kNewVersion, v4_0, 0, dlText, QStringLiteral("ok"), true},
        {"513-byte version file", Server::Ok(Padded("4|0|0|" + dl, 513)), Server::Ok("ok"), std::nullopt, 0,
         0, {}, {}, false},
        {"version file holding 0xFF", Server::Ok("4|0|0|" + dl + "\xFF"), Server::Ok("ok"), std::nullopt, 0, 0, {},
         {}, false},
        {"address ending in CR LF", Server::Ok("4|0|0|" + dl + "\r\n"), Server::Ok("ok"), Kind::kNewVersion, v4_0, 0,
         dlText, QStringLiteral("ok"), true},
        {"address with a control character", Server::Ok("4|0|0|https://dl.sonadri.invalid/a\x07.exe"),
         Server::Ok("ok"), Kind::kCheckFailed, 0, 0, {}, {}, false},
        {"address with CR LF inside", Server::Ok("4|0|0|https://dl.sonadri.invalid/\r\nX-Evil: 1"),
         Server::Ok("ok"), Kind::kCheckFailed, 0, 0, {}, {}, false},
        {"plain http address", Server::Ok("4|0|0|http://dl.sonadri.invalid/setup.exe"), Server::Ok("ok"),
         Kind::kCheckFailed, 0, 0, {}, {}, false},
        {"no address", Server::Ok("4|0|0"), Server::Ok("ok"), Kind::kCheckFailed, 0, 0, {}, {}, false},
        {"notes missing", Server::Ok("4|0|0|" + dl), std::nullopt, Kind::kNewVersion, v4_0, 0, dlText, {}, true},
        {"notes error page", Server::Ok("4|0|0|" + dl), Server::Status(500, "Error", "<html>x</html>"),
         Kind::kNewVersion, v4_0, 0, dlText, {}, true},
        {"notes of 513 bytes", Server::Ok("4|0|0|" + dl), Server::Ok(QByteArray(513, 'n')), Kind::kNewVersion, v4_0,
         0, dlText, {}, true},
        {"notes of 512 bytes", Server::Ok("4|0|0|" + dl), Server::Ok(QByteArray(512, 'n')), Kind::kNewVersion, v4_0,
         0, dlText, QString(512, QLatin1Char('n')), true},
        {"notes holding 0xFF", Server::Ok("4|0|0|" + dl), Server::Ok("new\xFF"), Kind::kNewVersion, v4_0, 0, dlText,
         {}, true},
        {"version file that hangs", Server::Hang(), std::nullopt, Kind::kCheckFailed, 0, 0, {}, {}, false},
        {"notes that hang", Server::Ok("4|0|0|" + dl), Server::Hang(), Kind::kNewVersion, v4_0, 0, dlText, {}, true},
        {"redirect on the same server", Server::Redirect("/moved.txt"), std::nullopt, Kind::kNoNewVersion, 0, 0, {},
         {}, false},
        {"redirect off the web", Server::Redirect("ftp://127.0.0.1/sonadriupdatevn.txt"), std::nullopt,
         Kind::kCheckFailed, 0, 0, {}, {}, false},
    };
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.name);
        Server server;
        server.Set(kVersionPath, c.version);
        if (c.notes)
            server.Set(kNotesPath, *c.notes);
        // Target of the same-server redirect case, holding the own version.
        server.Set(QStringLiteral("/moved.txt"), Server::Ok("3|5|9|" + dl));
        std::vector<bool> cursorAtRequest;
        // Records at each request whether the wait cursor was up at that moment.
        server.onRequest = [&](const QString&) { cursorAtRequest.push_back(WaitCursorShown()); };

        ScriptedDialogs dialogs;
        RecordingDesktop desktop;
        RecordingCheck check(dialogs, desktop);
        check.SetOwnVersion(Version(3, 5, 9, 0));
        // A short limit only where the server hangs, so a busy machine does not fail the others.
        const bool hangs = c.version.hang || (c.notes && c.notes->hang);
        check.SetTransferTimeout(hangs ? 300 : 10000);
        // The run must end through Finished in every case, even when the server hangs.
        ASSERT_TRUE(RunCheck(check, server.Url(kVersionPath)));

        EXPECT_FALSE(check.running());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "wait cursor left on";
        for (bool shown : cursorAtRequest)
            EXPECT_TRUE(shown) << "no wait cursor while the server was asked";
        const bool notesAsked = std::find(server.requests().begin(), server.requests().end(), kNotesPath)
                                != server.requests().end();
        EXPECT_EQ(notesAsked, c.notesAsked);
        if (!c.outcome) {
            EXPECT_TRUE(check.outcomes.empty());
            continue;
        }
        ASSERT_EQ(check.outcomes.size(), 1u);
        const RecordingCheck::Outcome& outcome = check.outcomes[0];
        EXPECT_EQ(outcome.kind, *c.outcome);
        // The cursor must be gone before the outcome hook runs, so it never sits over a message.
        EXPECT_FALSE(outcome.waitCursor) << "wait cursor over the message";
        EXPECT_EQ(outcome.ownMs, v3_5);
        EXPECT_EQ(outcome.ownLs, 9u << 16);
        if (outcome.kind == Kind::kNewVersion) {
            EXPECT_EQ(outcome.newMs, c.newMs);
            EXPECT_EQ(outcome.newLs, c.newLs);
            EXPECT_EQ(outcome.address, c.address);
            EXPECT_EQ(outcome.notes, c.notesShown);
        }
        EXPECT_TRUE(dialogs.calls.empty());
        EXPECT_TRUE(desktop.opened.empty());
    }
}

// An answer as an HTTP/1.0 server gives it: no length, the text ends where
// the server closes the connection.
Server::Answer Http10(const QByteArray& status, const QByteArray& headers, const QByteArray& body = {})
{
    return {"HTTP/1.0 " + status + "\r\n" + headers + "\r\n" + body, false};
}

Server::Answer Moved(const QByteArray& status, const QByteArray& location)
{
    return Http10(status, "Location: " + location + "\r\n");
}

// The paths in the order they were first asked. Qt 6.4 may send an HTTP/1.0
// request a second time on a new connection after its answer has been read;
// that changes nothing the check sees, so only first requests count here.
std::vector<QString> FirstRequests(const std::vector<QString>& requests)
{
    // Keeps each path at its first place, so {v, r1, v} becomes {v, r1}.
    std::vector<QString> first;
    for (const QString& path : requests)
        if (std::find(first.begin(), first.end(), path) == first.end())
            first.push_back(path);
    return first;
}

TEST(UpdateCheck, FollowsRedirectsOfHttp10AnswersOneAtATime)
{
    const QByteArray dl = "https://dl.sonadri.invalid/setup.exe";
    struct Hop {
        QString path;
        Server::Answer answer;
    };
    struct RedirectCase {
        const char* name;
        std::vector<Hop> hops;  // the version file's path first
        std::optional<Kind> outcome;
        std::vector<QString> asked;  // first requests, in order
        QString notesShown;
    };
    // Stands for this case's own server in absolute Location values; it is replaced once that
    // server's port is known.
    const QByteArray base = "http://server.here";  // this case's server
    const Server::Answer newer = Http10("200 OK", "Content-Type: text/plain\r\n", "4|0|0|" + dl + "\r\n");
    const Server::Answer same = Http10("200 OK", "", "3|5|9|" + dl);
    const Server::Answer notes = Http10("200 OK", "", "Bản mới");
    const QString v = kVersionPath, n = kNotesPath;
    const auto p = [](const char* path) { return QString::fromLatin1(path); };
    // Redirects are followed up to five, so the sixth is refused and /r6 is never asked for. A
    // loop stops after /r1 points back, and a 300 answer is not followed. Relative targets like
    // "n1" resolve beside the notes path, and the long body of a redirect does not count against
    // the 512-byte limit. A redirect to the reserved default name fails.
    const RedirectCase cases[] = {
        {"two redirects, relative then absolute",
         {{v, Moved("302 Found", "/r1")}, {p("/r1"), Moved("301 Moved Permanently", base + "/r2")}, {p("/r2"), newer},
          {n, notes}},
         Kind::kNewVersion, {v, p("/r1"), p("/r2"), n}, QStringLiteral("Bản mới")},
        {"the notes behind two redirects",
         {{v, newer}, {n, Moved("307 Temporary Redirect", "n1")}, {p("/n1"), Moved("308 Permanent Redirect", "/n2")},
          {p("/n2"), notes}},
         Kind::kNewVersion, {v, n, p("/n1"), p("/n2")}, QStringLiteral("Bản mới")},
        {"five redirects",
         {{v, Moved("302 Found", "/r1")}, {p("/r1"), Moved("303 See Other", "/r2")}, {p("/r2"), Moved("302 Found", "/r3")},
          {p("/r3"), Moved("302 Found", "/r4")}, {p("/r4"), Moved("302 Found", "/r5")}, {p("/r5"), same}},
         Kind::kNoNewVersion, {v, p("/r1"), p("/r2"), p("/r3"), p("/r4"), p("/r5")}, {}},
        {"six redirects",
         {{v, Moved("302 Found", "/r1")}, {p("/r1"), Moved("302 Found", "/r2")}, {p("/r2"), Moved("302 Found", "/r3")},
          {p("/r3"), Moved("302 Found", "/r4")}, {p("/r4"), Moved("302 Found", "/r5")},
          {p("/r5"), Moved("302 Found", "/r6")}, {p("/r6"), same}},
         Kind::kCheckFailed, {v, p("/r1"), p("/r2"), p("/r3"), p("/r4"), p("/r5")}, {}},
        {"a loop", {{v, Moved("302 Found", "/r1")}, {p("/r1"), Moved("302 Found", v.toLatin1())}}, Kind::kCheckFailed,
         {v, p("/r1")}, {}},
        {"a redirect without an address", {{v, Http10("302 Found", "")}}, Kind::kCheckFailed, {v}, {}},
        {"a redirect to a reserved name", {{v, Moved("302 Found", "https://update.sonadri.invalid/v.txt")}},
         Kind::kCheckFailed, {v}, {}},
        {"a redirect off the web", {{v, Moved("301 Moved Permanently", "file:///etc/passwd")}}, Kind::kCheckFailed,
         {v}, {}},
        {"multiple choices are no redirect", {{v, Moved("300 Multiple Choices", "/r1")}, {p("/r1"), same}},
         Kind::kCheckFailed, {v}, {}},
        {"a redirect with a text of its own",
         {{v, Http10("302 Found", "Location: /r1\r\n", QByteArray(4000, '<'))}, {p("/r1"), same}},
         Kind::kNoNewVersion, {v, p("/r1")}, {}},
    };
    for (const RedirectCase& c : cases) {
        SCOPED_TRACE(c.name);
        Server server;
        // Each hop is a copy, so the placeholder is replaced in it and not in the case table.
        for (Hop hop : c.hops) {
            hop.answer.raw.replace(base, server.Url(QString()).toEncoded());
            server.Set(hop.path, hop.answer);
        }
        ScriptedDialogs dialogs;
        RecordingDesktop desktop;
        RecordingCheck check(dialogs, desktop);
        check.SetOwnVersion(Version(3, 5, 9, 0));
        ASSERT_TRUE(RunCheck(check, server.Url(kVersionPath)));
        ASSERT_EQ(check.outcomes.size(), 1u);
        EXPECT_EQ(check.outcomes[0].kind, c.outcome);
        EXPECT_EQ(FirstRequests(server.requests()), c.asked);
        if (c.outcome == Kind::kNewVersion) {
            EXPECT_EQ(check.outcomes[0].address, QString::fromLatin1(dl));
            EXPECT_EQ(check.outcomes[0].notes, c.notesShown);
        }
    }
}

TEST(UpdateCheck, DefaultServerFailsWithoutAskingTheNetwork)
{
    // The unset setting gives the default reserved address; the base check reports failure through
    // one information message and clears the cursor.
    TempDir dir;
    Profile profile(QString::fromStdString((dir.path() / "Sonadri.ini").string()));
    ScriptedDialogs dialogs;
    RecordingDesktop desktop;
    CUpdateCheck check(dialogs, desktop);
    ASSERT_TRUE(RunCheck(check, UpdateVersionFileUrl(profile)));
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, ScriptedDialogs::Call::kMessage);
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("Bây giờ chưa check được phiên bản mới."));
    EXPECT_EQ(dialogs.calls[0].icon, Dialogs::Icon::Information);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A setting that is no https address gives no address: the same message.
    profile.WriteString(QStringLiteral("Setup"), QStringLiteral("UpdateServer"), QStringLiteral("http://127.0.0.1:1"));
    // The same check object runs again after finishing; the http setting yields no address and the
    // same message.
    ASSERT_TRUE(RunCheck(check, UpdateVersionFileUrl(profile)));
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[1].text, QStringLiteral("Bây giờ chưa check được phiên bản mới."));
}

TEST(UpdateCheck, MessagesAndTheDownloadQuestion)
{
    const QByteArray dl = "https://dl.sonadri.invalid/setup.exe";
    struct MessageCase {
        const char* name;
        QByteArray line;
        bool answerYes;
        QString text;
        bool question;
        bool opens;
    };
    const MessageCase cases[] = {
        {"newer, Yes", "3|6|2|" + dl + "\r\n", true,
         QStringLiteral("Bạn đang dùng SonadriPro phiên bản 3.5.9. Đã có phiên bản 3.6.2. Bạn bây giờ có muốn "
                        "download không?\n\nBản mới:\n%1 đã sửa"),
         true, true},
        {"newer, No", "3|6|2|" + dl, false,
         QStringLiteral("Bạn đang dùng SonadriPro phiên bản 3.5.9. Đã có phiên bản 3.6.2. Bạn bây giờ có muốn "
                        "download không?\n\nBản mới:\n%1 đã sửa"),
         true, false},
        {"same", "3|5|9|" + dl, true, QStringLiteral("Hiện nay SonadriPro chưa có phiên bản mới"), false, false},
        {"failed", "", true, QStringLiteral("Bây giờ chưa check được phiên bản mới."), false, false},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Server server;
        server.Set(kVersionPath, Server::Ok(c.line));
        // Notes holding a placeholder stay as they are.
        server.Set(kNotesPath, Server::Ok(QStringLiteral("%1 đã sửa").toUtf8()));
        ScriptedDialogs dialogs;
        // The scripted reply to the one question; plain messages do not use it.
        dialogs.answers.push_back(c.answerYes);
        RecordingDesktop desktop;
        CUpdateCheck check(dialogs, desktop);
        check.SetOwnVersion(Version(3, 5, 9, 7));
        ASSERT_TRUE(RunCheck(check, server.Url(kVersionPath)));
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].kind, c.question ? ScriptedDialogs::Call::kQuestion : ScriptedDialogs::Call::kMessage);
        EXPECT_EQ(dialogs.calls[0].text, c.text);
        EXPECT_EQ(dialogs.calls[0].icon, Dialogs::Icon::Information);
        if (c.opens) {
            ASSERT_EQ(desktop.opened.size(), 1u);
            EXPECT_EQ(desktop.opened[0], QUrl(QString::fromLatin1(dl)));
        } else {
            EXPECT_TRUE(desktop.opened.empty());
        }
        // No program is started in any case; the download is only opened as an address.
        EXPECT_TRUE(desktop.started.empty());
    }
}

TEST(UpdateCheck, ChangeNotesShowAsPlainTextInTheRealBox)
{
    Server server;
    server.Set(kVersionPath, Server::Ok("9|0|0|https://dl.sonadri.invalid/setup.exe"));
    server.Set(kNotesPath, Server::Ok("<h1>Big</h1><a href=\"https://evil.invalid\">click</a>"));
    // With the real dialogs, the message box's own text format decides how the notes appear.
    QtDialogs dialogs;
    RecordingDesktop desktop;
    CUpdateCheck check(dialogs, desktop);

    std::optional<Qt::TextFormat> format;
    QString shown;
    QTimer watch;
    // Polls every 10 ms for the modal box, which runs its own event loop, then records how it
    // shows its text and answers No so nothing opens.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        format = box->textFormat();
        shown = box->text();
        box->button(QMessageBox::No)->click();
    });
    watch.start(10);
    ASSERT_TRUE(RunCheck(check, server.Url(kVersionPath)));
    // Without a value here, the box never appeared during the run.
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(*format, Qt::PlainText);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("<h1>Big</h1><a href=\"https://evil.invalid\">click</a>")));
    EXPECT_TRUE(desktop.opened.empty());
}

TEST(UpdateCheck, EndsCleanlyWhenDroppedOrAskedTwice)
{
    Server server;
    server.Set(kVersionPath, Server::Hang());
    ScriptedDialogs dialogs;
    RecordingDesktop desktop;
    {
        RecordingCheck check(dialogs, desktop);
        QEventLoop loop;
        // The loop ends as soon as the request arrives, leaving the check mid-transfer when it is
        // destroyed at the end of the scope.
        server.onRequest = [&](const QString&) { loop.quit(); };
        check.Check(server.Url(kVersionPath));
        check.Check(server.Url(QStringLiteral("/other.txt")));  // ignored while running
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_TRUE(WaitCursorShown());
    }
    // Destroying the running check took its wait cursor away without showing anything.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialogs.calls.empty());
}

}  // namespace
