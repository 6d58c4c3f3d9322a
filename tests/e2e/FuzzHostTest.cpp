// Seeded mutation fuzzing of definitions, data values and output formats through the real
// program. A case fails on a sanitizer report, a signal, a time-out, the memory ceiling or
// an exit status other than done (0) and failed (1); its seed is printed to run it again:
//   ZR_FUZZ_SEED=<seed> ZR_FUZZ_CASES=1 build-san/tests/e2e/test_e2e --gtest_filter='FuzzHost.*'
// `make fuzz` runs thousands of cases; `make test` a few (a few hundred with SAN=1).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BoundedRun.h"
#include "DefinitionFuzzer.h"
#include "HostProgram.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t kDefaultCases = 240;
#else
constexpr uint64_t kDefaultCases = 24;
#endif
constexpr unsigned kWorkers = 4;
const RunLimits kLimits{10, 400};

uint64_t FromEnvironment(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

std::string Describe(uint64_t seed, const FuzzCase& c, const BoundedRun& run, const std::string& fault) {
  std::string text = "seed " + std::to_string(seed) + ": " + fault + " (status " + std::to_string(run.status) + ")\n";
  for (const std::string& step : c.steps) text += "  " + step + "\n";
  return text + run.err.substr(0, 3000);
}

TEST(FuzzHost, SeededMutationsEndCleanly) {
  const uint64_t first = FromEnvironment("ZR_FUZZ_SEED", 1);
  const uint64_t cases = FromEnvironment("ZR_FUZZ_CASES", kDefaultCases);
  const std::filesystem::path examples = std::filesystem::path(ZR_SOURCE_ROOT) / "examples";
  const std::string base = ReadFile(examples / "sales.xml");
  ASSERT_FALSE(base.empty());
  TempDir shared;
  MakeDatabase(examples / "sales.sql", shared.file("sales.db"));

  std::atomic<uint64_t> next{0}, done{0};
  std::mutex failuresLock;
  std::vector<std::string> failures;
  const auto work = [&] {
    TempDir dir;
    std::filesystem::copy_file(shared.file("sales.db"), dir.file("sales.db"));
    for (uint64_t i = next++; i < cases; i = next++) {
      const uint64_t seed = first + i;
      const FuzzCase c = MakeFuzzCase(seed, base);
      WriteFile(dir.file("case.xml"), c.definition);
      const std::string output = "out." + c.extension;
      const BoundedRun run = RunHostBounded(
          {"render", "case.xml", "--data", "sales.db", "--query", c.query, "-f", c.format, "-o", output}, dir.path(),
          kLimits);
      std::filesystem::remove(dir.file(output));
      if (run.status == 0) ++done;
      std::string fault = run.Fault();
      if (fault.empty() && run.status != 0 && run.status != 1) fault = "exit status " + std::to_string(run.status);
      if (!fault.empty()) {
        const std::lock_guard<std::mutex> guard(failuresLock);
        failures.push_back(Describe(seed, c, run, fault));
      }
    }
  };
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < kWorkers; ++w) workers.emplace_back(work);
  for (std::thread& worker : workers) worker.join();
  // How many cases got as far as an output: a fuzzer whose cases all fail early tests little.
  std::printf("fuzz: %llu cases from seed %llu, %llu written\n", static_cast<unsigned long long>(cases),
              static_cast<unsigned long long>(first), static_cast<unsigned long long>(done.load()));
  if (cases >= 20) {
    EXPECT_GT(done.load() * 4, cases) << "fewer than a quarter of the cases wrote their output";
  }
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

}  // namespace
}  // namespace zrtest
