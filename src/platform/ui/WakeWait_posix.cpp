#include "platform/ui/Events.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <memory>
#include <vector>

namespace qv::ui {

// The sources are descriptors: each gets a notifier for the time of the sleep, so that the
// event dispatcher wakes when one becomes readable.
void WaitForEvents(int maxMilliseconds, std::span<const WakeSource> sources) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    for (const WakeSource& source : sources)
        if (source.ready || source.native < 0)
            return;
    if (maxMilliseconds == 0)
        return;
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
    for (const WakeSource& source : sources)
        notifiers.push_back(std::make_unique<QSocketNotifier>(static_cast<qintptr>(source.native),
                                                              QSocketNotifier::Read));
    QTimer wake;
    if (maxMilliseconds > 0) {
        wake.setSingleShot(true);
        wake.start(maxMilliseconds);
    }
    if (auto* dispatcher = QThread::currentThread()->eventDispatcher())
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
    notifiers.clear();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace qv::ui
