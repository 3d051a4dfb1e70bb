// The single exit path: format the message, shut the managers down, print, pause, exit.
#include "frame/quit.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/graphics_file.h"
#include "extras/lifecycle.h"
#include "frame/clock.h"
#include "frame/config_file.h"
#include "frame/startup.h"

static QuitHandler quitHandler = nullptr;
static QuitShutdown quitShutdown = nullptr;

// True while Quit is running, so a fatal error raised during shut-down does not recurse.
static bool quitting = false;

QuitHandler SetQuitHandler(QuitHandler handler)
{
    QuitHandler previous = quitHandler;
    quitHandler = handler;
    return previous;
}

QuitShutdown SetQuitShutdown(QuitShutdown shutdown)
{
    QuitShutdown previous = quitShutdown;
    quitShutdown = shutdown;
    return previous;
}

static void ShutDownManagers()
{
    if (quitShutdown)
        quitShutdown();
    else
        ShutdownId();
}

void QuitThrowingHandler(int exitCode, const char *message)
{
    throw QuitCalled{exitCode, message ? message : ""};
}

[[noreturn]] static void FinishProcess(int exitCode, const char *message)
{
    quitting = false;
    if (quitHandler)
        quitHandler(exitCode, message);
    fflush(stdout);
    exit(exitCode);
}

void EndProgram(int exitCode)
{
    FinishProcess(exitCode, "");
}

// Whether the graphics file's picture table is loaded: from then on a normal exit writes the
// configuration and an error message stays on screen for 1.6 s instead of 0.8 s.
static bool PicturesLoaded()
{
    return pictable != nullptr;
}

void QuitOutOfMemory(const char *file, int line)
{
    const char *slash = file ? strrchr(file, '/') : nullptr;
    Quit("Out of memory at %s:%i", slash ? slash + 1 : (file ? file : "?"), line);
}

void Quit(const char *format, ...)
{
    char message[256];
    message[0] = 0;
    if (format)
    {
        va_list args;
        va_start(args, format);
        // GUARD: bounded formatting; a longer message is cut to the 255 characters that fit.
        vsnprintf(message, sizeof message, format, args);
        va_end(args);
    }

    if (quitting)
    {
        // GUARD: a fatal error inside the shut-down of an earlier Quit; print it and leave at once
        // rather than shutting down twice.
        if (message[0])
            puts(message);
        FinishProcess(1, message);
    }
    quitting = true;

    if (!PicturesLoaded())
    {
        // QUIRK: before the picture table is loaded even a normal exit has code 1 and writes no
        // configuration (nothing worth keeping has been read yet).
        ShutDownManagers();
        if (message[0])
        {
            puts(message);
            fflush(stdout);
            SleepMilliseconds(800);
        }
        FinishProcess(1, message);
    }

    if (!message[0])
    {
        ExtrasShutdown();
        WriteConfig();
    }
    ShutDownManagers();
    if (message[0])
    {
        puts(message);
        fflush(stdout);
        SleepMilliseconds(1600);
        FinishProcess(1, message);
    }
    FinishProcess(0, message);
}
