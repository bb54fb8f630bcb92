#pragma once

#include <QtGlobal>

#include <string>

namespace gapeaks {

// "" when `needed` more file descriptors can be open at once, else why not,
// as a phrase for the program's line: "only 2 file descriptors are free, and
// Qt may need 16 at once (see ulimit -n)". Without them Qt aborts when it
// cannot make the pipe of its event loop, and a font that fontconfig cannot
// open is replaced without a word, which moves every label of a picture.
std::string FreeDescriptorsProblem(int needed);

// While it lives, Qt's fatal messages, after which Qt would abort, end the
// process instead: the named temporary files of the tools are removed,
// "<program>: <what>: '<Qt's first line>'" goes to standard error and the
// exit status is 1. Qt's other messages go on to the handler that was there
// before, or are dropped. That handler is back when the guard is destroyed.
class QtFatalGuard
{
public:
    enum class Others { Kept, Dropped };

    // `program` and `what` must outlive the guard.
    QtFatalGuard(const char* program, const char* what, Others others);
    ~QtFatalGuard();
    QtFatalGuard(const QtFatalGuard&) = delete;
    QtFatalGuard& operator=(const QtFatalGuard&) = delete;

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    const char* program_;
    const char* what_;
    Others others_;
    QtMessageHandler previous_;
    QtFatalGuard* outer_; // the guard this one is nested in, if any
};

} // namespace gapeaks
