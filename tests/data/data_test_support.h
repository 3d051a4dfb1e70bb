// Shared set-up of the data-file reader tests: a temporary working directory, the Quit seam, virtual
// time, the data-set globals, and helpers that build small files with the builder's encoders.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "data/cache.h"
#include "data/page_file.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "mkdata/fixtures.h"

namespace datatest {

// Sets the data-set extension and the episode count the readers use.
inline void UseExtension(const char *ext, int missing)
{
    snprintf(extension, sizeof extension, "%s", ext);
    snprintf(graphext, sizeof graphext, "%s", ext);
    snprintf(audioext, sizeof audioext, "%s", ext);
    numEpisodesMissing = missing;
}

// Every test runs in a fresh temporary directory with Quit throwing QuitCalled and virtual time
// (Quit's pause after a message takes no real time). Readers are shut down afterwards.
class DataFileTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        previousHandler = SetQuitHandler(QuitThrowingHandler);
        SetVirtualClock(true);
        directory = std::make_unique<mkdata::TempDir>();
        here = std::make_unique<mkdata::ScopedChdir>(directory->path());
        UseExtension("bk6", 0);
        param_ignorenumchunks = false;
    }

    void TearDown() override
    {
        CA_Shutdown();
        PM_Shutdown();
        here.reset();
        directory.reset();
        param_ignorenumchunks = false;
        UseExtension("bk6", 0);
        SetVirtualClock(false);
        SetQuitHandler(previousHandler);
    }

    // Writes `bytes` to `name` in the test directory.
    void Write(const std::string &name, const mkdata::Bytes &bytes)
    {
        mkdata::WriteFileBytes(directory->file(name), bytes);
    }

    std::unique_ptr<mkdata::TempDir> directory;
    std::unique_ptr<mkdata::ScopedChdir> here;
    QuitHandler previousHandler = nullptr;
};

// Runs `action`, which must end the program through Quit with exit code 1 and a message holding
// `expected`; returns the message (empty when Quit was not called).
inline std::string QuitMessageOf(const std::function<void()> &action)
{
    try
    {
        action();
    }
    catch (const QuitCalled &quit)
    {
        EXPECT_EQ(quit.exitCode, 1) << quit.message;
        return quit.message;
    }
    return std::string();
}

#define EXPECT_QUIT_WITH(action, expected)                                                                      \
    do                                                                                                          \
    {                                                                                                           \
        std::string quitMessage_ = datatest::QuitMessageOf([&] { action; });                                    \
        EXPECT_NE(quitMessage_.find(expected), std::string::npos)                                              \
            << "Quit message: \"" << quitMessage_ << "\" expected to contain \"" << (expected) << "\"";          \
    } while (0)

} // namespace datatest
