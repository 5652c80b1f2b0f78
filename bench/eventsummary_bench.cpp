// The event summary writer in process: events per second on logs of goals,
// penalties and injuries from the sample league, written to a stream that
// keeps nothing.

#include "gamesheet/eventsummary.h"
#include "sampleleague/sampleleague.h"

#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>

namespace {

// A stream buffer that counts what it is given and keeps none of it.
class CountingBuffer : public std::streambuf {
public:
    std::size_t written = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize count) override
    {
        written += static_cast<std::size_t>(count);
        return count;
    }
    int_type overflow(int_type c) override
    {
        ++written;
        return c;
    }
};

void eventSummary(benchmark::State& state)
{
    const auto events = static_cast<std::size_t>(state.range(0));
    const sampleleague::League league = sampleleague::sampleLeague(events);
    const leaguedb::FileBuffer log(league.events.bytes());
    const leaguedb::FileBuffer keys(league.keys.bytes());
    const leaguedb::FileBuffer teams(league.teams.bytes());
    CountingBuffer sink;
    std::ostream report(&sink);
    std::ostream console(&sink);
    fileio::Reporter reporter("gamesheet", console, console);
    std::size_t entries = 0;
    for (auto _ : state)
        entries = gamesheet::writeEventSummary(log, keys, teams, report, reporter);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * entries));
    state.SetBytesProcessed(static_cast<std::int64_t>(sink.written));
    state.counters["entries"] = static_cast<double>(entries);
}

BENCHMARK(eventSummary)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
