// Many users on one incident database for about 20 seconds, the server stopped at once half
// way and one time-recording client killed inside a posting: every invariant holds at the end.

#include "bench/soak/soak.h"

#include <gtest/gtest.h>

#include <numeric>

TEST(Soak, ManyUsersThroughAServerFailureLoseNothingAndPayNothingTwice) {
    soak::Options options;
    options.seconds = 20;
    options.program = qEnvironmentVariable("CORVANE_SOAK_PROGRAM");
    ASSERT_FALSE(options.program.isEmpty()) << "CORVANE_SOAK_PROGRAM names no soak program";
    const soak::Result result = soak::Run(options);
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_TRUE(result.serverStopped);
    EXPECT_TRUE(result.killed) << soak::Report(result).toStdString();
    for (const QString& violation : result.violations)
        ADD_FAILURE() << violation.toStdString();
    // The main kinds of work went through, not only failed.
    for (const char* kind : {"person-post", "crew-commit", "equipment-post", "debit-add", "of288-original",
                             "of286-original", "checkin-person", "checkin-crew", "cost-run"}) {
        int stored = 0;
        for (const soak::Figure& f : result.figures)
            if (f.kind == QLatin1String(kind))
                stored = f.count - std::accumulate(f.failures.begin(), f.failures.end(), 0);
        EXPECT_GT(stored, 0) << kind << "\n" << soak::Report(result).toStdString();
    }
}
