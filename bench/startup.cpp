// Process start of korvane to the first paint of its visible window, beside
// the same figure for a bare Qt program that shows an empty QWidget.
//
// Every measured run gets a runtime folder of its own, so that a korvane the
// user is running (or a run before that has not quite gone) never makes the
// measured copy hand over and quit; and all runs share a home folder of their
// own, so that nothing of the user's is read or written. A run that reports
// no frame stops its benchmark and makes the program exit with 1.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kFrameTimeoutMs = 20000;

bool g_failed = false;

QString programPath(const char* name) {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
}

QProcessEnvironment measuredEnvironment(const QTemporaryDir& home) {
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("KORVANE_FIRST_FRAME_EXIT"), QStringLiteral("1"));
  // Offscreen unless a display is there to draw on (under xvfb-run, say).
  const bool display = env.contains(QStringLiteral("DISPLAY")) || env.contains(QStringLiteral("WAYLAND_DISPLAY"));
  if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !display)
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
  return env;
}

void fail(benchmark::State& state, const QString& program, QProcess& process) {
  QString what = QStringLiteral("ended with exit code %1").arg(process.exitCode());
  if (process.state() != QProcess::NotRunning) {
    what = QStringLiteral("was still running after %1 ms").arg(kFrameTimeoutMs);
    process.kill();
    process.waitForFinished(kFrameTimeoutMs);
  }
  const QByteArray why = process.readAllStandardError().trimmed();
  std::fprintf(stderr, "bench_startup: %s %s without reporting its first frame%s%s\n", qPrintable(program),
               qPrintable(what), why.isEmpty() ? "" : ":\n", why.constData());
  g_failed = true;
  state.SkipWithError("the program did not report its first frame");
}

void runToFirstFrame(benchmark::State& state, const QString& program) {
  const QTemporaryDir home;
  if (!home.isValid()) {
    std::fprintf(stderr, "bench_startup: no temporary folder: %s\n", qPrintable(home.errorString()));
    g_failed = true;
    state.SkipWithError("no temporary folder");
    return;
  }
  QProcessEnvironment env = measuredEnvironment(home);
  for (auto _ : state) {
    state.PauseTiming();
    {
      // Made with the owner's rights only, as a runtime folder must be.
      const QTemporaryDir runtime;
      env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
      QProcess process;
      process.setProcessEnvironment(env);
      state.ResumeTiming();

      process.start(program, {});
      bool seen = false;
      while (!seen && process.waitForReadyRead(kFrameTimeoutMs)) {
        while (process.canReadLine()) {
          if (process.readLine().startsWith("first-frame")) seen = true;
        }
      }

      state.PauseTiming();
      if (!seen) {
        fail(state, program, process);
        break;
      }
      if (!process.waitForFinished(kFrameTimeoutMs)) process.kill();
      process.waitForFinished(kFrameTimeoutMs);
    }  // the process and its folder go while the clock stands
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
  return g_failed ? 1 : 0;
}
