#include "QtStart.h"

#include "QuoteArgument.h"
#include "StandardError.h"
#include "StopSignals.h"

#include <QString>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace gapeaks {

namespace {

std::atomic<QtFatalGuard*> current = nullptr;

} // namespace

std::string FreeDescriptorsProblem(int needed)
{
    // Counted by taking them: a descriptor of the root folder needs no
    // permission, and the limit and the descriptors open are both what the
    // kernel says at this moment.
    std::vector<int> taken;
    taken.reserve(static_cast<std::size_t>(needed));
    while (static_cast<int>(taken.size()) < needed) {
        const int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            break;
        }
        taken.push_back(fd);
    }
    const int available = static_cast<int>(taken.size());
    for (const int fd : taken) {
        ::close(fd);
    }
    if (available >= needed) {
        return {};
    }
    return "only " + std::to_string(available) +
           (available == 1 ? " file descriptor is" : " file descriptors are") +
           " free, and Qt may need " + std::to_string(needed) + " at once (see ulimit -n)";
}

QtFatalGuard::QtFatalGuard(const char* program, const char* what, Others others)
    : program_(program), what_(what), others_(others), previous_(qInstallMessageHandler(Handle)),
      outer_(current.exchange(this))
{
}

QtFatalGuard::~QtFatalGuard()
{
    qInstallMessageHandler(previous_);
    current = outer_;
}

void QtFatalGuard::Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QtFatalGuard* guard = current;
    if (guard == nullptr) {
        return; // a message on another thread while the guard goes
    }
    if (type != QtFatalMsg) {
        if (guard->others_ == Others::Kept) {
            guard->previous_(type, context, message);
        }
        return;
    }
    // Qt's message may run to several lines ("... could be initialized.\n
    // \nAvailable platform plugins are: ..."); the first says what failed.
    const QString first = message.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    StopSignals::RemoveRemembered();
    WriteStandardError(std::string(guard->program_) + ": " + guard->what_ + ": " +
                       QuoteArgument(first.toStdString()) + "\n");
    // Not exit(): Qt is halfway through something, and the destructors of
    // its statics would run on its broken state.
    ::_exit(1);
}

} // namespace gapeaks
