#pragma once

// Where exceptions go that no handler caught: an event handler's (through the
// application's notify override) or a worker thread's (posted to the main
// thread). The application shell installs the real handler, which opens the
// crash windows; until then the trace goes to the debug log and stderr.

#include <exception>
#include <functional>

#include <QString>

namespace UnhandledException
{
// Answers true when the program may go on, false when it must end.
using Handler = std::function<bool(std::exception_ptr)>;

void setHandler(Handler handler);
// Runs the handler on the calling thread (the main thread).
bool handle(std::exception_ptr error);
// From any thread: hands the exception to the main thread's handler.
void post(std::exception_ptr error);

// The type name, message, error number and trace of an exception, for logs.
QString describe(std::exception_ptr error);
} // namespace UnhandledException
