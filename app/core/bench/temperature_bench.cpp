// Recompute time of the measurement items for one frame: the whole-frame item alone, and the full
// set of 41 items (whole frame + ten each of points, lines, rectangles and circles; rectangles and
// circles about 4,096 pixels each). Goal: the full set at 640x512 in under 5 ms.

#include "temperature.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <vector>

namespace
{

void addFullSet(Temperature &t, int w, int h)
{
    RAPHO_Env_Params env;
    for (int i = 0; i < 10; ++i) {
        const int x = 40 + i * (w - 120) / 10, y = 40 + i * (h - 120) / 10;
        t.addTempItem(DataType::ShapePoint, {{x, y}, {x, y}}, env);
        t.addTempItem(DataType::ShapeLine, {{0, i * h / 10}, {w - 1, h - 1 - i * h / 10}}, env);
        t.addTempItem(DataType::ShapeRectangle, {{x - 32, y - 32}, {x + 31, y + 31}}, env); // 64 x 64
        t.addTempItem(DataType::ShapeCircle, {{x, y}, {36, 0}}, env);                       // 4,089 px
    }
}

void recompute(benchmark::State &state, bool full)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    Temperature t;
    t.setSize(quint16(w), quint16(h), 14);
    if (full)
        addFullSet(t, w, h);
    std::vector<quint16> frame(size_t(w) * h);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = quint16(4 * (273 + 20) + (i * 2654435761u >> 20) % 400);
    for (auto _ : state)
        t.setTempData(frame.data(), frame.size() * sizeof(quint16));
    state.counters["items"] = double(t.tempItems().size());
}

void BM_RecomputeOneItem(benchmark::State &state)
{
    recompute(state, false);
}
void BM_RecomputeFullSet(benchmark::State &state)
{
    recompute(state, true);
}

BENCHMARK(BM_RecomputeOneItem)->Args({256, 192})->Args({640, 512})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecomputeFullSet)->Args({256, 192})->Args({640, 512})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home; // the record folder and the log stay out of the real home folder
    qputenv("HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QDir::setCurrent(QStringLiteral(VELQUOR_RUNTIME_DIR)); // where tau_bin/ lives
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
