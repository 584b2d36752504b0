// One keystroke in the play-list search box over 100,000 Vietnamese titles:
// finding the rows, and filling the search list the window shows.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>

#include <array>
#include <memory>
#include <random>

#include "lists/list_window_hosts.h"
#include "lists/play_list_dlg.h"
#include "lists/play_list_search.h"
#include "lists/search_list_model.h"
#include "lists/song_list_model.h"
#include "lists/song_list_row.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/profile.h"
#include "screen/program_state.h"
#include "support/temp_dir.h"

namespace {

constexpr int kTitles = 100000;

// Forty words that the titles are drawn from. Most carry diacritics, which the queries below test
// with both "ngay" and "ngày".
const std::array<const char16_t*, 40> kWords = {
    u"Ngày", u"Xưa",   u"Em",    u"Đến",  u"Tình",  u"Yêu",   u"Mùa",   u"Thu",   u"Hà",    u"Nội",
    u"Sài",  u"Gòn",   u"Người", u"Quê",  u"Hương", u"Bên",   u"Dòng",  u"Sông",  u"Chiều", u"Mưa",
    u"Biên", u"Giới",  u"Đêm",   u"Lạnh", u"Nhớ",   u"Thương", u"Mẹ",   u"Cha",   u"Hoa",   u"Sứ",
    u"Nhà",  u"Nàng",  u"Trăng", u"Sáng", u"Ước",   u"Mơ",    u"Phố",   u"Vắng",  u"Lời",   u"Ru",
};

// "%06d - <three to five words>", the same list every run; every fourth
// title decomposed (NFD), as names copied from macOS are.
void FillTitles(SongListModel& rows)
{
    // The fixed seed 17 makes the titles, and so each query's hit count, the same in every run and
    // in every benchmark.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> word(0, static_cast<int>(kWords.size()) - 1);
    std::uniform_int_distribution<int> length(3, 5);
    std::vector<SongListModel::Row> made;
    made.reserve(kTitles);
    for (int i = 0; i < kTitles; ++i) {
        QString title;
        // w counts down from three to five, and a space follows every word but the last, so three
        // words give "A B C".
        for (int w = length(random); w > 0; --w) {
            title += QString::fromUtf16(kWords[static_cast<std::size_t>(word(random))]);
            if (w > 1)
                title += u' ';
        }
        // i = 0, 4, 8 and so on are decomposed, so 25,000 of the titles store their marks as
        // combining characters.
        if (i % 4 == 0)
            title = title.normalized(QString::NormalizationForm_D);
        // Rows are numbered from 1 to 100000, and each path is the title under /nhạc/ with a .kar
        // extension.
        made.push_back({QString(), NumberedRowText(i + 1, title), QStringLiteral("/nhạc/%1.kar").arg(title)});
    }
    // All rows are moved in with one InsertRows call at position 0.
    rows.InsertRows(0, std::move(made));
}

// These are indexed 0 to 6 by DenseRange. They are growing prefixes, the same word with and
// without marks, a three-word query, and "zzz", whose letters appear in none of kWords.
const QString kQueries[] = {QStringLiteral("n"),    QStringLiteral("ng"),   QStringLiteral("ngay"),
                            QStringLiteral("ngày"), QStringLiteral("tinh"), QStringLiteral("ngay xua em"),
                            QStringLiteral("zzz")};

// Only Find is timed, on a search built once before the loop. The label shows the size of the last
// call's result.
void BM_PlayListSearchFind(benchmark::State& state)
{
    SongListModel rows;
    FillTitles(rows);
    PlayListSearch search(rows);
    const QString& query = kQueries[state.range(0)];
    std::size_t found = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(found = search.Find(query).size());
    state.SetLabel(query.toStdString() + ": " + std::to_string(found) + " found");
}
BENCHMARK(BM_PlayListSearchFind)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// The search and the search list filled, without a window.
void BM_PlayListSearchResults(benchmark::State& state)
{
    SongListModel rows;
    FillTitles(rows);
    PlayListSearch search(rows);
    SearchListModel results;
    const QString& query = kQueries[state.range(0)];
    for (auto _ : state)
        results.SetResults(rows.Snapshot(), search.Find(query));
    state.SetLabel(query.toStdString() + ": " + std::to_string(results.Count()) + " rows");
}
BENCHMARK(BM_PlayListSearchResults)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// The first search after the list changed, which joins the titles anew.
void BM_PlayListSearchAfterChange(benchmark::State& state)
{
    SongListModel rows;
    FillTitles(rows);
    PlayListSearch search(rows);
    for (auto _ : state) {
        // Deleting the last row and appending a replacement keeps the count at 100,000 while
        // changing the list before every Find.
        rows.DeleteRow(rows.Count() - 1);
        rows.AddRow(QStringLiteral("100000 - Ngày Cuối"), QStringLiteral("/nhạc/cuối.kar"), rows.Count());
        benchmark::DoNotOptimize(search.Find(QStringLiteral("ngay")).size());
    }
}
BENCHMARK(BM_PlayListSearchAfterChange)->Unit(benchmark::kMillisecond);

// Times building a PlayListSearch over the filled rows, with a new one constructed in each
// iteration.
void BM_PlayListSearchIndex(benchmark::State& state)
{
    SongListModel rows;
    FillTitles(rows);
    for (auto _ : state) {
        PlayListSearch search(rows);
        benchmark::DoNotOptimize(&search);
    }
}
BENCHMARK(BM_PlayListSearchIndex)->Unit(benchmark::kMillisecond);

// A PlayListHost whose overrides do nothing or return empty values, so the dialog can be built
// without a player.
class NoHost : public PlayListHost {
public:
    void SetSongTitle(const QString&) override {}
    void PlayFile(const QString&) override {}
    void ReserveNumberedSong(const QString&, int, bool) override {}
    QString ProgramFolder() const override { return {}; }
    std::optional<QRect> PlayerWindowRect() const override { return std::nullopt; }
    void PlayListHidden() override {}
};

// The whole keystroke in the window: the search, the search list filled and
// shown in place of the main list.
void BM_PlayListSearchKeystroke(benchmark::State& state)
{
    // These are static because QApplication keeps referring to argc and argv for as long as it
    // lives, and it outlives this function.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        // The platform is chosen when QApplication is constructed, so it must be set first;
        // offscreen needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Deleted by the benchmarks' main before it returns.
        new QApplication(argc, argv);
    }
    // If an earlier benchmark made a QCoreApplication or QGuiApplication first, no widgets can be
    // made in this process.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        state.SkipWithError("another benchmark made a non-widget application first");
        return;
    }
    TempDir dir;
    // The settings file lives in the temporary folder and goes away with it.
    Profile profile(QString::fromStdString((dir.path() / "Sonadri.ini").string()));
    AppSettings settings;
    NoHost host;
    QtDialogs dialogs;
    SystemDesktop desktop;
    PlayList list(host, settings);
    PlayListDlg window(list, host, settings, profile, dialogs, desktop);
    FillTitles(window.mainList());
    window.show();
    // Lets the window finish showing before the timed loop starts.
    QApplication::processEvents();
    const QString& query = kQueries[state.range(0)];
    for (auto _ : state) {
        window.OnSearchChange(query);
        // Handles the events the search change queued, so their work counts in each iteration.
        QApplication::processEvents();
    }
    state.SetLabel(query.toStdString() + ": " + std::to_string(window.searchList().Count()) + " rows");
}
BENCHMARK(BM_PlayListSearchKeystroke)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace
