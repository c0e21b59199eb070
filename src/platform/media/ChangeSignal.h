#pragma once

#include <cstdint>

// Lets the thread that reads watched files learn of inotify events without a system call
// per read. The kernel raises SIGIO on that thread from inside the changing process's own
// system call, before that call returns; the handler only sets a flag. A thread of ours
// blocked on the mount table sets the same flag when something is mounted or unmounted.
namespace qv::change_signal {

// Routes the readiness signal of an inotify descriptor to the calling thread and starts
// the mount-table watch. False, with nothing changed, where that cannot be had: SIGIO
// handled by someone else or blocked in this thread, or the descriptor refusing it.
bool Arrange(int inotifyDescriptor);

// True on the thread of the last arrangement while it holds. Elsewhere nothing is known
// without a poll.
bool ArrivesOnThisThread();

// True when an event may have been queued since the last call (or since the arrangement);
// clears the flag. Meaningful on the arranging thread only.
bool TakePending();
// The same without clearing it.
bool Pending();

// In a forked child: the parent's arrangement and its mount-table thread are not the
// child's. The child arranges afresh when it opens its own descriptor.
void ForgetInChild();

} // namespace qv::change_signal
