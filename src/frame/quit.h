// The single exit path of the program once start-up has begun, and the seam that lets tests watch it.
#ifndef TARNVALE_FRAME_QUIT_H
#define TARNVALE_FRAME_QUIT_H

#include <string>

// Ends the program. A null or empty message is a normal exit (configuration written, exit code 0);
// any other message is printed on standard output and gives exit code 1. The message is formatted
// into a 256-byte buffer; longer messages are cut. Never returns.
[[noreturn]] void Quit(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Ends the program on a failed allocation with "Out of memory at <module>:<line>": `file` is taken
// without its directories (so a full build path from __FILE__ names just the module). Never returns.
[[noreturn]] void QuitOutOfMemory(const char *file, int line);
// QuitOutOfMemory for the source line it is written on.
#define QUIT_OUT_OF_MEMORY() QuitOutOfMemory(__FILE__, __LINE__)

// Ends the process with `exitCode` without shutting anything down: the exits before the managers
// start (command line, SDL start, video mode), which print their own message first. Never returns.
[[noreturn]] void EndProgram(int exitCode);

// What finally ends the process: called by Quit (after shut-down and the printed message, with the
// formatted message, "" for a normal exit) and by EndProgram (with ""). The default handler calls
// exit(exitCode). A replacement must not return: it throws (see QuitThrowingHandler) or longjmps;
// if it returns anyway the process exits as by default.
using QuitHandler = void (*)(int exitCode, const char *message);

// Installs `handler` (null restores the default) and returns the one it replaces.
QuitHandler SetQuitHandler(QuitHandler handler);

// What Quit runs to shut the managers down before it prints and ends: ShutdownId unless replaced.
// A fuzz target that keeps the engine up from one input to the next replaces it (its handler then
// undoes what the input touched itself); the handler is still what ends the call.
using QuitShutdown = void (*)();

// Installs `shutdown` (null restores ShutdownId) and returns the one it replaces.
QuitShutdown SetQuitShutdown(QuitShutdown shutdown);

// Thrown by QuitThrowingHandler: the exit code and the message Quit formatted ("" for none).
struct QuitCalled
{
    int exitCode;
    std::string message;
};

// For tests: a handler that throws QuitCalled so the test can catch it and look at the result.
[[noreturn]] void QuitThrowingHandler(int exitCode, const char *message);

#endif
