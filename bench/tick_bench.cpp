// The one-second tick handler on its own: with auto-ping off, and with
// auto-ping on between two probes (the 30-minute interval, kept from
// reaching the tick that would probe).
#include <benchmark/benchmark.h>

#include "Fakes.h"

namespace {

using stayvo::testing::ShellFixture;

void TickAutoPingOff(benchmark::State& state) {
  ShellFixture fixture;
  fixture.app.Load();
  for (auto _ : state) fixture.Ticks(1);
  if (fixture.app.AutoPingActive || fixture.network.starts != 0) state.SkipWithError("not idle");
}
BENCHMARK(TickAutoPingOff);

void TickAutoPingOnWithoutProbe(benchmark::State& state) {
  ShellFixture fixture;
  fixture.profile.files[fixture.IniPath()] = "[Options]\nInterval=16\nPingOnStartup=1\n";
  fixture.app.Load();
  fixture.app.TickCount = 1;
  for (auto _ : state) {
    fixture.Ticks(1);
    if (fixture.app.TickCount == 0) fixture.app.TickCount = 1;
  }
  if (!fixture.app.AutoPingActive || fixture.network.starts != 0) state.SkipWithError("probed");
}
BENCHMARK(TickAutoPingOnWithoutProbe);

}  // namespace

BENCHMARK_MAIN();
