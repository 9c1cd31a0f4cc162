// Display widgets whose work grows with what they show, each size beside a tenth of it in
// the same run ("ratio" is the time of a frame over the small size's):
// - the time ruler at half a pixel per frame across 400 and 4,000 pixels. Target: the wide
//   ruler within 12 times the narrow one.
// - a document view of 200 and 2,000 lines (headings, bullets, rules, links and
//   paragraphs). Target: within 12 times.
// On the "null" renderer back end with the built-in font; no window.

#include <benchmark/benchmark.h>

#include <string>

#include "tessel/document_view.h"
#include "tessel/layout.h"
#include "tessel/plots.h"
#include "tessel_bench_ui.h"

namespace {

using tessel_bench::time_frames;
using tessel_bench::Ui;

double ruler_anchor = 0, document_anchor = 0;

void BM_time_ruler(benchmark::State& state) {
    Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    const auto width = int32_t(state.range(0));
    auto ruler = [&](tessel::Context* c) {
        tessel::queue_rect(c, {0, 0, width, 30});
        tessel::time_ruler(c, 0, 0.5);
    };
    time_frames(state, ui, ruler, &ruler_anchor, width == 400);
}
BENCHMARK(BM_time_ruler)->ArgName("pixels")->Arg(400)->Arg(4'000)->Unit(benchmark::kMicrosecond);

void BM_document_view(benchmark::State& state) {
    Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    const char* kinds[] = {"## Section {}", "- A bullet with $b{bold} words, number {}", "   - A nested bullet {}",
                           "----", "https://example.org/notes/{}##Read the notes",
                           "A paragraph of plain words that runs on for a while, line {}."};
    std::string document;
    for (int64_t i = 0; i < state.range(0); ++i) {
        std::string line = kinds[i % 6];
        if (const size_t at = line.find("{}"); at != std::string::npos) line.replace(at, 2, std::to_string(i));
        document += line + "\n";
    }
    auto view = [&](tessel::Context* c) { tessel::document_view(c, document, tessel::Text_Origin::Outside); };
    time_frames(state, ui, view, &document_anchor, state.range(0) == 200);
}
BENCHMARK(BM_document_view)->ArgName("lines")->Arg(200)->Arg(2'000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
