/*
 * Wraps a program's steps: std::cout is pointed at an OutputFileBuffer over stdout, anything
 * thrown by the steps becomes one line on std::cerr, and a console write that failed turns the
 * exit status to 1.
 */
#include "leaguedb/programguard.h"

#include "leaguedb/filebuffer.h"
#include "leaguedb/inputfile.h"
#include "leaguedb/textoutput.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <new>

namespace leaguedb {

int runGuarded(std::string_view program, const std::function<int()>& steps)
{
    ignoreWriteSignals();
    // The console goes through a buffer that keeps the first failed write's reason.
    OutputFileBuffer console(stdout);
    std::streambuf* const previous = std::cout.rdbuf(&console);
    // Stays 1 when the steps throw, so a stopped run never exits as a success.
    int status = 1;
    try {
        status = steps();
    } catch (const std::bad_alloc&) {
        std::cerr << program << ": not enough memory to go on; the run was stopped\n";
    } catch (const std::exception& error) {
        std::cerr << program << ": the run was stopped by an unexpected error: " << error.what() << '\n';
    } catch (...) {
        std::cerr << program << ": the run was stopped by an unexpected error\n";
    }
    // The flush comes before the write error is read, so a failure of output still buffered at the
    // end is counted too.
    console.pubsync();
    // Puts the previous buffer back before `console` goes out of scope, so std::cout is not left
    // pointing at a destroyed buffer.
    std::cout.rdbuf(previous);
    if (console.writeError() != 0) {
        std::cerr << program << ": standard output: the console could not be written: "
                  << systemReason(console.writeError()) << '\n';
        status = 1;
    }
    return status;
}

} // namespace leaguedb
