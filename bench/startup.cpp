// Process start of korvane to the first paint of its window, beside the same
// figure for a bare Qt program that shows an empty QWidget.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdlib>

namespace {

QString programPath(const char* name) {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
}

void runToFirstFrame(benchmark::State& state, const QString& program) {
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("KORVANE_FIRST_FRAME_EXIT"), QStringLiteral("1"));
  if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  for (auto _ : state) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, {});
    bool seen = false;
    while (!seen && process.waitForReadyRead(10000)) {
      while (process.canReadLine()) {
        if (process.readLine().startsWith("first-frame")) seen = true;
      }
    }
    if (!seen) {
      state.SkipWithError("the program did not report its first frame");
      break;
    }
    state.PauseTiming();
    process.waitForFinished(10000);
    state.ResumeTiming();
  }
}

void BM_BareQtWindowFirstFrame(benchmark::State& state) { runToFirstFrame(state, programPath("bench_bare_window")); }
void BM_KorvaneFirstFrame(benchmark::State& state) { runToFirstFrame(state, programPath("../korvane")); }

BENCHMARK(BM_BareQtWindowFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_KorvaneFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
