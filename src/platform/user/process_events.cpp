/*
 * Maps the loop's event-source calls onto the session's Tasks: running child processes hold
 * virtual time, and ended ones are delivered when due.
 */
#include "process_events.h"

#include "kernel/tasks.h"

namespace win16 {

bool ProcessEvents::holdsVirtualTime() const { return session_.part<Tasks>().hasRunningChildren(); }
void ProcessEvents::waitReal(Millis maxWait) { session_.part<Tasks>().waitForChildEnd(maxWait); }
bool ProcessEvents::dispatchDue(Millis) { return session_.part<Tasks>().deliverEndedChildren(); }

}  // namespace win16
